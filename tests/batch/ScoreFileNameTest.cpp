#include "batch/NoteFileName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvindo {
namespace {

constexpr int All = Zone1Right | Zone2Right | DenominationRight;

struct Readings {
    std::string zone1;
    std::string zone2;
    std::int32_t denomination;
};

struct ScoreCase {
    const char* what;
    std::string name;
    Readings read;
    int flags;
};

// UTF-8 names: "АБ" and "ХХ" are Cyrillic capitals of two bytes each, which
// count as one position each of the template.
const std::vector<ScoreCase> scoreCases = {
    {"front, everything right", "Note-300-1-1-0100-АБ1234567.bmp", {"1234567", "1234567", 100}, All},
    {"zone 1 only", "Note-300-1-1-0100-АБ1234567.bmp", {"1234567", "1234568", 50}, Zone1Right},
    {"zone 2 and face value", "Note-300-1-1-0100-АБ1234567.bmp", {"12*4567", "1234567", 100},
     Zone2Right | DenominationRight},
    {"nothing read on a front", "Note-300-1-1-0100-АБ1234567.bmp", {"#######", "#######", -1}, 0},
    {"a reading is compared in full length", "Note-300-1-1-0100-АБ1234567.bmp", {"12345678", "123456", 100},
     DenominationRight},
    {"face value 1000", "Note-240-1-0-1000-ЯЯ0000001.bmp", {"0000001", "0000001", 1000}, All},
    {"back side, nothing read", "Note-300-0-1-0100-АБ1234567.bmp", {"#######", "#######", -1}, All},
    {"back side, zone 1 read", "Note-300-0-1-0100-АБ1234567.bmp", {"1234567", "#######", -1},
     Zone2Right | DenominationRight},
    {"back side, the coded values read", "Note-300-0-1-0100-АБ1234567.bmp", {"1234567", "1234567", 100}, 0},
    // Short names: the number is the characters there are, compared in full.
    {"number cut short", "Note-300-1-1-0100-АБ123", {"123", "1234567", 100}, Zone1Right | DenominationRight},
    {"no number at all", "Note-300-1-1-0100", {"", "#######", 100}, Zone1Right | DenominationRight},
    {"face value cut short", "Note-300-1-1-01", {"", "", 1}, All},
    {"side digit but no face value", "Note-300-1", {"", "", 0}, 0},
    {"back side but no face value", "Note-300-0-1-", {"#######", "#######", -1}, 0},
    {"shorter than the side digit", "Note-300-", {"", "", 0}, 0},
    {"empty name", "", {"", "", 0}, 0},
    // Names outside the template are no match, whatever was read.
    {"another name", "scan0001.bmp", {"", "", 0}, 0},
    {"letters in the face value", "Note-300-1-1-01x0-АБ1234567.bmp", {"1234567", "1234567", 100}, 0},
    {"blank face value", "Note-300-1-1-    -АБ1234567.bmp", {"1234567", "1234567", 0}, 0},
    {"sign alone", "Note-300-1-1-   --АБ1234567.bmp", {"1234567", "1234567", 0}, 0},
    // What a string-to-integer conversion also takes in the field.
    {"leading blanks", "Note-300-1-1-  50-АБ1234567.bmp", {"1234567", "1234567", 50}, All},
    {"signed face value", "Note-300-1-1--100-АБ1234567.bmp", {"1234567", "1234567", -100}, All},
    // A renamed scan with no face value found: "-0001" shifts the later
    // fields one position right, so neither number nor face value match.
    {"renamed, no face value", "Note-300-1-1--0001-ХХ#######.bmp", {"#######", "#######", -1}, 0},
    {"renamed, no face value, shifted fields", "Note-300-1-1--0001-ХХ#######.bmp", {"Х######", "Х######", 0},
     All},
    // Bytes that are no UTF-8 count one position each; the two stray bytes
    // here stand where the series letters would be.
    {"stray bytes as series", "Note-300-1-1-0100-\xD0\xD0" "1234567.bmp", {"1234567", "", 100},
     Zone1Right | DenominationRight},
};

TEST(ScoreFileName, ScoresEachFieldOfTheTemplate)
{
    for (const auto& c : scoreCases)
        EXPECT_EQ(ScoreFileName(c.name, c.read.zone1, c.read.zone2, c.read.denomination), c.flags)
            << c.what << ": " << c.name;
}

// The dpi digits, the orientation digit and the series letters are not
// scored: names that differ only there score alike for any readings.
TEST(ScoreFileName, IgnoresDpiOrientationAndSeries)
{
    const std::string reference = "Note-300-1-1-0500-АБ7654321.bmp";
    const std::vector<std::string> variants = {
        "Note-150-1-1-0500-АБ7654321.bmp", "Note-999-1-1-0500-АБ7654321.bmp", "Note-300-1-0-0500-АБ7654321.bmp",
        "Note-300-1-7-0500-АБ7654321.bmp", "Note-300-1-1-0500-ЯЖ7654321.bmp", "Note-300-1-1-0500-AB7654321.bmp",
        "Note-241-1-0-0500-ЁЩ7654321.bmp",
    };
    const std::vector<Readings> readings = {
        {"7654321", "7654321", 500}, {"7654321", "#######", 500}, {"#######", "7654321", -1},
        {"1111111", "7654321", 100}, {"#######", "#######", -1},
    };
    for (const auto& r : readings) {
        const int expected = ScoreFileName(reference, r.zone1, r.zone2, r.denomination);
        for (const auto& name : variants)
            EXPECT_EQ(ScoreFileName(name, r.zone1, r.zone2, r.denomination), expected)
                << name << " read " << r.zone1 << " " << r.zone2 << " " << r.denomination;
    }
}

// A refined serial is scored as a zone is: no serial stands for nothing
// read, which is right on a back's name only.
TEST(SerialMatchesName, ScoresTheSerialAsAZoneIsScored)
{
    const struct {
        const char* what;
        std::string name;
        std::string serial;
        bool right;
    } cases[] = {
        {"front, the name's number", "Note-300-1-1-0100-АБ1234567.bmp", "1234567", true},
        {"front, another number", "Note-300-1-1-0100-АБ1234567.bmp", "1234568", false},
        {"front, an unsure digit", "Note-300-1-1-0100-АБ1234567.bmp", "12*4567", false},
        {"front, no serial", "Note-300-1-1-0100-АБ1234567.bmp", "", false},
        {"back, no serial", "Note-300-0-1-0100-АБ1234567.bmp", "", true},
        {"back, the coded number read", "Note-300-0-1-0100-АБ1234567.bmp", "1234567", false},
        {"back, any serial", "Note-300-0-1-0100-АБ1234567.bmp", "*******", false},
        // A renamed scan that read nothing codes "#######" as its number.
        {"renamed after nothing read", "Note-300-1-1-0100-ХХ#######.bmp", "", true},
        {"front cut short, no serial", "Note-300-1-1-0100", "", false},
        {"another name, no serial", "scan0001.bmp", "", false},
        {"another name, a serial", "scan0001.bmp", "1234567", false},
        {"letters in the face value", "Note-300-1-1-01x0-АБ1234567.bmp", "1234567", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.name);
        EXPECT_EQ(serialMatchesName(c.name, c.serial), c.right);
    }
}

TEST(SeriesMatchesName, TheNamesTwoLettersOrNoneOnABack)
{
    const struct {
        const char* what;
        std::string name;
        std::string series;
        bool right;
    } cases[] = {
        {"front, the name's letters", "Note-300-1-1-0100-ЭГ3007125.bmp", "ЭГ", true},
        {"front, letters swapped", "Note-300-1-1-0100-ЭГ3007125.bmp", "ГЭ", false},
        {"front, an unsure letter", "Note-300-1-1-0100-ЭГ3007125.bmp", "Э*", false},
        {"front, no series", "Note-300-1-1-0100-ЭГ3007125.bmp", "", false},
        {"back, no series", "Note-300-0-1-0100-ЭГ3007125.bmp", "", true},
        {"back, the coded letters read", "Note-300-0-1-0100-ЭГ3007125.bmp", "ЭГ", false},
        {"a renamed scan's placeholder", "Note-300-1-1-0100-ХХ3007125.bmp", "ХХ", true},
        {"another name", "scan0001.bmp", "ЭГ", false},
        {"another name, no series", "scan0001.bmp", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.name);
        EXPECT_EQ(seriesMatchesName(c.name, c.series), c.right);
    }
}

TEST(FollowsNameTemplate, TellsNamesWhoseCodedValuesMeanSomething)
{
    const struct {
        const char* name;
        bool follows;
    } cases[] = {
        {"Note-300-1-1-0100-АБ1234567.bmp", true},
        {"Note-150-0-0-1000-ab0000000.BMP", true},
        {"Note-300-1-1-0100-ХХ1234567_0_0.bmp", true}, // renamed while the name was taken
        {"Note-300-1-1-0100-АБ1234567.png", true},
        {"Note-300-1-1-0100-АБ1234567", false},          // nothing after the number
        {"Note-300-1-1-0100-АБ12345678.bmp", false},     // eight digits
        {"Note-300-1-1-0100-АБ123456.bmp", false},       // six digits
        {"Note-300-1-1-0100-ХХ12*4567.bmp", false},      // a digit not read
        {"Note-300-1-1-0100-ХХ#######.bmp", false},      // nothing read
        {"Note-300-1-1--0001-ХХ#######.bmp", false},     // no face value read
        {"Note-300-2-1-0100-АБ1234567.bmp", false},      // no such side
        {"Note-300-1-x-0100-АБ1234567.bmp", false},
        {"Note-3o0-1-1-0100-АБ1234567.bmp", false},
        {"Note-300-1-1-0100-1234567890.bmp", false},     // no series letters
        {"note-300-1-1-0100-АБ1234567.bmp", false},
        {"scan0001.bmp", false},
        {"", false},
        {"Note-300-1-1-0100-\xD0" "Б1234567.bmp", false}, // a stray byte for a letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(followsNameTemplate(c.name), c.follows);
    }
}

} // namespace
} // namespace kvindo
