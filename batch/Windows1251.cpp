#include "batch/Windows1251.h"

#include <array>
#include <cstdint>

namespace kvindo {
namespace {

// The characters of bytes 0x80 to 0xBF; 0x98 has none. From 0xC0 on the
// code page holds А to я in Unicode's order.
constexpr std::array<char32_t, 64> UpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // Ђ Ѓ ‚ ѓ „ … † ‡
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // ђ ‘ ’ “ ” • – —
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // (none) ™ љ › њ ќ ћ џ
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // NBSP Ў ў Ј ¤ Ґ ¦ §
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // Ё © Є « ¬ SHY ® Ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // ° ± І і ґ µ ¶ ·
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // ё № є » ј Ѕ ѕ ї
};

constexpr char32_t CyrillicCapitalA = 0x0410;
constexpr char32_t CyrillicSmallYa = 0x044F;

// The byte of a character above ASCII, or 0 when the code page lacks it.
unsigned char byteOf(char32_t c)
{
    if (c >= CyrillicCapitalA && c <= CyrillicSmallYa)
        return static_cast<unsigned char>(0xC0 + (c - CyrillicCapitalA));
    for (std::size_t k = 0; k < UpperHalf.size(); ++k)
        if (UpperHalf[k] == c && c != 0)
            return static_cast<unsigned char>(0x80 + k);
    return 0;
}

// Decodes the well-formed UTF-8 character at text[at]: its code point and
// length, or length 0 when the bytes there are not one (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate or a
// value past U+10FFFF).
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};

Decoded decodeAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return {};
    }
    if (text.size() - at < length)
        return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0u) != 0x80u)
            return {};
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    return {code, length};
}

} // namespace

std::string toWindows1251(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[at]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            ++at;
            continue;
        }
        const Decoded decoded = decodeAt(utf8, at);
        if (decoded.length == 0) {
            bytes += '?';
            ++at;
            continue;
        }
        at += decoded.length;
        if (const unsigned char b = byteOf(decoded.code); b != 0)
            bytes += static_cast<char>(b);
        else
            bytes += "&#" + std::to_string(static_cast<std::uint32_t>(decoded.code)) + ';';
    }
    return bytes;
}

} // namespace kvindo
