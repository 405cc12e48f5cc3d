/*
 * Builds the two addresses of the background stripe: one naming a resource inside the program, and
 * one carrying the stripe's JPEG bytes inline as base64, encoded on the first call and kept for
 * the program's life.
 */
#include "batch/BackgroundStripe.h"

#include <cstddef>
#include <cstdint>

namespace kvindo {

namespace detail {
extern const std::uint8_t BackgroundStripeJpeg[];
extern const std::size_t BackgroundStripeJpegSize;
} // namespace detail

std::string resourceStripeAddress(std::string_view programPath)
{
    return "res://" + std::string(programPath) + "/RT_RCDATA/bgimg";
}

const std::string& embeddedStripeAddress()
{
    // Initialised once, on the first call; every later call returns this same string.
    static const std::string address
        = "data:image/jpeg;base64,"
        + base64({reinterpret_cast<const char*>(detail::BackgroundStripeJpeg), detail::BackgroundStripeJpegSize});
    return address;
}

std::string base64(std::string_view bytes)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Each three bytes, or a final part of them, become four characters: 5 bytes reserve (5+2)/3*4
    // = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    // Going through uint8_t keeps bytes above 0x7F from sign-extending into the shifted group.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[k])); };
    std::size_t k = 0;
    for (; k + 3 <= bytes.size(); k += 3) {
        const std::uint32_t group = byte(k) << 16 | byte(k + 1) << 8 | byte(k + 2);
        for (const int shift : {18, 12, 6, 0})
            text += Alphabet[(group >> shift) & 63];
    }
    const std::size_t left = bytes.size() - k;
    if (left > 0) {
        // One leftover byte gives two characters and "==", two give three and "=": "M" (0x4D)
        // becomes "TQ==".
        const std::uint32_t group = byte(k) << 16 | (left == 2 ? byte(k + 1) << 8 : 0);
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += left == 2 ? Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

} // namespace kvindo
