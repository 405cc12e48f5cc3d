/*
 * Checks that formatNoteFileName writes a NoteName into the template "Note-", three-digit dpi, two
 * one-digit flags, four-digit value, then two series letters, seven digits and ".bmp", and that
 * parseNoteFileName reads each such name back into an equal NoteName while refusing names that
 * break the template.
 */
#include "tools/notegen/NoteRecipe.h"

#include <gtest/gtest.h>

namespace kvindo::notegen {
namespace {

TEST(NoteNameTest, FormatsTheTemplateAndReadsItBack)
{
    // The 99 dpi case shows that the dpi is zero-padded to three digits ("099"), just as the value
    // 10 is padded to "0010".
    const NoteName cases[] = {
        {150, true, true, 10, U"АБ", "0000001"},
        {300, false, false, 1000, U"ЯЯ", "9999999"},
        {240, true, false, 500, U"ХЮ", "0012345"},
        {99, true, true, 50, U"ЁЖ", "7654321"},
    };
    const char* expected[] = {
        "Note-150-1-1-0010-АБ0000001.bmp",
        "Note-300-0-0-1000-ЯЯ9999999.bmp",
        "Note-240-1-0-0500-ХЮ0012345.bmp",
        "Note-099-1-1-0050-ЁЖ7654321.bmp",
    };
    // Parsing each formatted name must return the very NoteName it came from, so the two functions
    // agree on every field.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = formatNoteFileName(cases[i]);
        EXPECT_EQ(name, expected[i]);
        const auto parsed = parseNoteFileName(name);
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(*parsed, cases[i]) << name;
    }
}

TEST(NoteNameTest, RejectsNamesOffTheTemplate)
{
    // Each name differs from a valid one in a single place; like the empty string, none may yield
    // a value.
    for (const char* name : {
             "Note-150-1-1-0010-AB0000001.bmp",   // Latin series letters
             "Note-150-1-1-0010-АБ000001.bmp",    // six digits
             "Note-150-1-1-0010-АБ00000012.bmp",  // eight digits
             "Note-150-2-1-0010-АБ0000001.bmp",   // side 2
             "Note-150-1-x-0010-АБ0000001.bmp",   // orientation not a digit
             "Note-15-1-1-0010-АБ0000001.bmp",    // two-digit dpi
             "Note-150-1-1-010-АБ0000001.bmp",    // three-digit value
             "Note_150-1-1-0010-АБ0000001.bmp",   // prefix
             "Note-150-1-1-0010-АБ0000001.BMP",   // extension case
             "Note-150-1-1-0010-АБ000000\xD0.bmp", // broken UTF-8
             "",
         })
        EXPECT_FALSE(parseNoteFileName(name).has_value()) << name;
}

} // namespace
} // namespace kvindo::notegen
