/*
 * Turns text and numbers into JSON tokens that other writers join together. jsonQuoted walks the
 * bytes once, copying ASCII with its escapes and handing each byte of 0x80 or above to
 * utf8SequenceLength, which either accepts a whole sequence or rejects its lead byte alone. The
 * number writers use std::to_chars, which ignores the locale.
 */
#include "cli/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kvindo::cli {

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when
// the bytes there are not one (overlong forms, surrogates and code points
// above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) noexcept
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF; // allowed range of the second byte
    // Leads 0x80-0xC1 fall to the else: continuation bytes cannot start a sequence, and C0 or C1
    // could only start an overlong two-byte form.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 with a second byte below A0 would be an overlong three-byte form; ED with one above
        // 9F would encode a surrogate.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 with a second byte below 90 would be overlong; F4 with one above 8F would pass
        // U+10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut short by the end of the text
    // is rejected without reading past it.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string jsonQuoted(std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            // Only the lead byte is replaced and the next byte is examined again: E2 28 A1 gives a
            // replacement, then '(', then another replacement.
            if (length == 0) {
                out += ReplacementCharacter;
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += Hex[c >> 4];
                out += Hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonInteger(long long value)
{
    // Twenty-four characters hold any long long in decimal with its sign, so the conversion cannot
    // run out of room and its error is not checked.
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

std::string jsonDecimal(double value, int decimals)
{
    // JSON has no NaN or infinities.
    if (!std::isfinite(value))
        return "null";
    // The largest finite double takes 309 digits before the point; a result that does not fit 400
    // characters makes to_chars fail and gives null. For example, 0.9994 with 3 decimals gives
    // 0.999.
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc{})
        return "null";
    return std::string(text, end);
}

} // namespace kvindo::cli
