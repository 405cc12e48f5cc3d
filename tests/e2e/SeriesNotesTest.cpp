// The series letters of generated fronts in the letter sheet's own face,
// through the whole refined reading: every letter the generator draws,
// letters that differ by a stroke, and letters smudged in one zone or both.
#include "PlannedScan.h"
#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "engine/RefinedReading.h"
#include "engine/SeriesReading.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GlyphFont.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/NoteStudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvindo {
namespace {

using notegen::Storage;

// Built once on first call and shared by every test here, so the studio in the letter sheet's face
// is constructed a single time.
const notegen::NoteStudio& sheetFaceStudio()
{
    static const notegen::NoteStudio studio({notegen::resolveFont("LiberationSerif-Bold")});
    return studio;
}

Image renderFront(const std::u32string& series, int dpi, double tilt, std::uint64_t seed)
{
    // The seed's parity sets the upright flag, so consecutive seeds alternate upright and
    // upside-down fronts; the serial stays "3007125" and only the series, resolution and tilt
    // change.
    const test::PlannedScan plan{true, 500, seed % 2 == 0, dpi, tilt, Storage::Rgb24, "3007125"};
    return sheetFaceStudio().render(test::recipeFor(plan, notegen::resolveFont("LiberationSerif-Bold"), series, seed)).image;
}

// Takes the scan by value, so whatever AnalyzeNoteRefined does to its Image argument never reaches
// the caller's scan.
RefinedReading readRefined(Image scan)
{
    AnalisysResult faithful{};
    RefinedReading refined;
    AnalyzeNoteRefined(scan, false, nullptr, faithful, refined);
    return refined;
}

TEST(SeriesNotes, EveryLetterTheGeneratorDrawsReadsRight)
{
    const ReferenceGlyphsLoaded glyphs;
    const std::u32string& letters = sheetFaceStudio().fonts().front()->seriesLetters();
    std::vector<std::u32string> series;
    // Pairs the letters two at a time; with an odd count the last letter is paired with the first,
    // e.g. seven letters give pairs from 0, 2 and 4, then letter 6 with letter 0.
    for (std::size_t k = 0; k < letters.size(); k += 2)
        series.push_back(letters.substr(k, 2).size() == 2 ? letters.substr(k, 2) : letters.substr(k, 1) + letters[0]);
    // Letters that differ by a stroke, side by side.
    for (const std::u32string pair : {U"ЕБ", U"ЗЭ", U"НИ", U"ШШ"})
        if (letters.find(pair[0]) != std::u32string::npos && letters.find(pair[1]) != std::u32string::npos)
            series.push_back(pair);
    std::uint64_t seed = 2312;
    for (const std::u32string& s : series) {
        const std::string expected = notegen::encodeUtf8(s);
        // Across the supported resolutions and tilts, both ways up.
        const int dpi = 150 + static_cast<int>(seed % 7) * 25;
        // With the dpi of 150 to 300 in steps of 25, seed % 13 gives tilts from -27 to 27 degrees
        // in steps of 4.5; the first seed, 2312, gives 200 dpi and 22.5 degrees.
        const double tilt = static_cast<double>(seed % 13) * 4.5 - 27;
        SCOPED_TRACE(expected + " at " + std::to_string(dpi) + " dpi, tilt " + std::to_string(tilt));
        const RefinedReading r = readRefined(renderFront(s, dpi, tilt, seed++));
        // A failed assertion ends the whole test, since the series checks mean nothing on a
        // reading that is not a front.
        ASSERT_TRUE(r.front);
        EXPECT_EQ(r.series, expected);
        EXPECT_EQ(r.zone1.series, expected);
        EXPECT_EQ(r.zone2.series, expected);
        EXPECT_GE(r.seriesConfidence, LetterAcceptOdds);
    }
}

// Covers the first series letter of a zone with a dark smudge, in the
// scan's pixels through the note's placement as read.
void smudgeFirstLetter(Image& scan, const NoteFrame& placement, const notegen::layout::SerialLine& line)
{
    using namespace notegen::layout;
    // Samples every 0.02 mm, 0.3 mm beyond the character height and 0.1 mm inside the letter slot
    // sideways, so the dark covers the letter without reaching its neighbour.
    for (double y = line.centreY - CharHeight / 2 - 0.3; y <= line.centreY + CharHeight / 2 + 0.3; y += 0.02)
        for (double x = line.letterLeft + 0.1; x <= line.letterLeft + LetterSlot - 0.1; x += 0.02) {
            const Vec2 p = placement.at(x, y);
            scan.setPixel(static_cast<int>(p.x), static_cast<int>(p.y), makeColour(50, 40, 35));
        }
}

TEST(SeriesNotes, ASmudgedLetterIsTakenFromTheOtherZoneOrLeftUnsure)
{
    const ReferenceGlyphsLoaded glyphs;
    // Seed 77 is odd, so this front is upside down; the clean reading must succeed first, because
    // its placement aims both smudges.
    const Image clean = renderFront(U"ЗЭ", 240, 6, 77);
    const RefinedReading first = readRefined(clean);
    ASSERT_EQ(first.series, "ЗЭ");

    Image oneZone = clean;
    // Only zone 1 loses its first letter; zone 2 still reads it, so the combined series takes the
    // letter from there.
    smudgeFirstLetter(oneZone, first.placement, notegen::layout::Zone1Line);
    const RefinedReading one = readRefined(oneZone);
    EXPECT_EQ(one.zone1.series, "*Э");
    EXPECT_EQ(one.zone2.series, "ЗЭ");
    EXPECT_EQ(one.series, "ЗЭ");
    EXPECT_EQ(one.serial, "3007125");

    Image bothZones = oneZone;
    // With both zones smudged neither supplies the letter, so it stays "*" with zero confidence
    // rather than a guess, while the digits still read.
    smudgeFirstLetter(bothZones, first.placement, notegen::layout::Zone2Line);
    const RefinedReading both = readRefined(bothZones);
    EXPECT_EQ(both.series, "*Э");
    EXPECT_EQ(both.seriesConfidence, 0);
    EXPECT_EQ(both.serial, "3007125");
}

TEST(SeriesNotes, BacksGiveNoSeries)
{
    const ReferenceGlyphsLoaded glyphs;
    // Series letters are given to the generator, yet a back must yield no series at all.
    const test::PlannedScan plan{false, 100, true, 200, 5, Storage::Rgb24, "0000000"};
    const RefinedReading r = readRefined(
        sheetFaceStudio().render(test::recipeFor(plan, notegen::resolveFont("LiberationSerif-Bold"), U"АБ", 5)).image);
    EXPECT_FALSE(r.front);
    EXPECT_EQ(r.series, "");
}

} // namespace
} // namespace kvindo
