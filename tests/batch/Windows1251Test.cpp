/*
 * Tests toWindows1251, which turns UTF-8 text into Windows-1251 bytes. Each mapped character
 * becomes its byte, and a valid character the code page lacks becomes a decimal character
 * reference. Each byte of malformed UTF-8 becomes '?'.
 */
#include "batch/Windows1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvindo {
namespace {

// The loop builds the 127 expected bytes in ascending order, so the string must list its
// characters in that same order.
TEST(Windows1251, EveryCharacterOfTheUpperHalfBecomesItsByte)
{
    // Bytes 0x80 to 0xFF in order, 0x98 left out: the code page has nothing
    // there. NBSP is 0xA0 and the soft hyphen 0xAD.
    const std::string upperHalf = "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
                                  "ђ‘’“”•–—™љ›њќћџ\u00A0"
                                  "ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°"
                                  "±Ііґµ¶·ё№є»јЅѕї"
                                  "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                  "абвгдежзийклмнопрстуфхцчшщъыьэюя";
    std::string expected;
    for (int b = 0x80; b <= 0xFF; ++b)
        if (b != 0x98)
            expected += static_cast<char>(b);
    EXPECT_EQ(toWindows1251(upperHalf), expected);
}

// Malformed input gives one '?' per byte: an overlong pair gives two, a surrogate three and a code
// past U+10FFFF four. A sequence cut short gives one, and the byte after it is converted normally.
// "\xC2\x98" is valid UTF-8 for U+0098, which is unmapped, hence "&#152;".
TEST(Windows1251, TextOfThePages)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"ASCII and markup as they are", "<td align=center>Note-300 &amp; #*</td>",
         "<td align=center>Note-300 &amp; #*</td>"},
        {"Cyrillic words", "Всего банкнот", "\xC2\xF1\xE5\xE3\xEE \xE1\xE0\xED\xEA\xED\xEE\xF2"},
        {"Ё and ё, outside А-я", "Ёё", "\xA8\xB8"},
        {"numero sign, degree, guillemets", "№°«»", "\xB9\xB0\xAB\xBB"},
        {"euro sign", "€", "\x88"},
        {"a letter the code page lacks", "Ω", "&#937;"},
        {"a character outside the first plane", "😀", "&#128512;"},
        {"the unassigned 0x98 is a character it lacks", "\xC2\x98", "&#152;"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"byte that never starts a character", "\xFF", "?"},
        {"sequence cut by the end", "я\xD1", "\xFF?"},
        {"sequence cut by ASCII", "\xD0z", "?z"},
        {"overlong form of '/'", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(toWindows1251(c.utf8), c.bytes);
    }
}

} // namespace
} // namespace kvindo
