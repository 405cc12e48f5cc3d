// The refined reading on generated scans in faces other than the glyph
// sheet's, through the whole engine: fronts read right, backs give no
// serial, the faithful readings stay as AnalyzeNote gives them, and the
// second reader is asked only where the matcher is unsure.
#include "PlannedScan.h"
#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "engine/RefinedMarks.h"
#include "engine/RefinedReading.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteStudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace kvindo {
namespace {

using notegen::NoteRecipe;
using notegen::Storage;

struct RefinedNote {
    test::PlannedScan plan;
    const char* font;
};

// Faces the matcher has never seen, at resolutions, tilts and storages
// across the supported range; a first digit 1 and a back.
const RefinedNote refinedNotes[] = {
    {{true, 10, true, 150, 4.0, Storage::Rgb24, "1725308"}, "DejaVuSerif-Bold"},
    {{true, 50, false, 300, -21.0, Storage::Palette8, "9036452"}, "DejaVuSerif-Bold"},
    {{true, 100, true, 200, 12.0, Storage::Gray8, "2857469"}, "FreeSerifBold"},
    {{true, 500, false, 262, 28.0, Storage::Rgb32, "6094283"}, "P052-Bold"},
    {{true, 1000, true, 173, -9.0, Storage::Rgb24, "1111111"}, "P052-Bold"},
    {{false, 100, true, 250, 7.0, Storage::Rgb24, "0000000"}, "DejaVuSerif-Bold"},
};

struct Scan {
    RefinedNote note;
    Image image;
};

const std::vector<Scan>& scans()
{
    static const std::vector<Scan> made = [] {
        std::vector<std::filesystem::path> fonts;
        for (const RefinedNote& note : refinedNotes)
            fonts.push_back(notegen::resolveFont(note.font));
        const notegen::NoteStudio studio(fonts);
        const std::u32string& letters = studio.fonts().front()->seriesLetters();
        std::vector<Scan> all;
        std::uint64_t seed = 20261215;
        for (const RefinedNote& note : refinedNotes) {
            const NoteRecipe recipe = test::recipeFor(note.plan, notegen::resolveFont(note.font),
                                                      letters.substr(all.size() % (letters.size() - 1), 2), seed++);
            all.push_back({note, studio.render(recipe).image});
        }
        return all;
    }();
    return made;
}

// A second reader whose answer the test sets, counting the calls.
class ScriptedOpinion final : public FieldOpinion {
public:
    explicit ScriptedOpinion(bool available, std::string digits = {})
        : m_available(available), m_digits(std::move(digits))
    {
    }
    bool available() const override { return m_available; }
    std::optional<FieldText> readDigits(const Image& field) const override
    {
        ++calls;
        EXPECT_TRUE(field.isGray());
        if (m_digits.empty())
            return std::nullopt;
        return FieldText{m_digits, std::vector<double>(m_digits.size(), 0.9)};
    }
    std::optional<SeriesText> readSeries(const Image& /*field*/) const override { return std::nullopt; }
    mutable std::atomic<int> calls{0};

private:
    bool m_available;
    std::string m_digits;
};

std::string label(const RefinedNote& n)
{
    return std::string(n.font) + " " + n.plan.serial + " " + std::to_string(n.plan.dpi) + " dpi";
}

TEST(RefinedReading, FrontsReadRightInFacesTheMatcherHasNotSeen)
{
    const ReferenceGlyphsLoaded glyphs;
    for (const Scan& scan : scans()) {
        SCOPED_TRACE(label(scan.note));
        Image source = scan.image;
        AnalisysResult refinedFaithful{};
        RefinedReading refined;
        AnalyzeNoteRefined(source, false, nullptr, refinedFaithful, refined);
        Image plainSource = scan.image;
        AnalisysResult faithful{};
        AnalyzeNote(plainSource, false, nullptr, faithful);
        EXPECT_EQ(refinedFaithful.Zone1Number, faithful.Zone1Number);
        EXPECT_EQ(refinedFaithful.Zone2Number, faithful.Zone2Number);
        EXPECT_EQ(refinedFaithful.Denomination, faithful.Denomination);
        EXPECT_EQ(refinedFaithful.UpsideDown, faithful.UpsideDown);
        const std::optional<RefinedMarks> marks = refinedMarks(refined);
        if (!scan.note.plan.front) {
            EXPECT_EQ(refined.serial, "");
            EXPECT_FALSE(marks.has_value());
            continue;
        }
        // The marks outline a note of the scan's size, with no digit unsure.
        ASSERT_TRUE(marks.has_value());
        const auto length = [](Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); };
        const double pixelsPerMm = scan.note.plan.dpi / 25.4;
        EXPECT_NEAR(length(marks->note[0], marks->note[1]), 150 * pixelsPerMm, 3 * pixelsPerMm);
        EXPECT_NEAR(length(marks->note[1], marks->note[2]), 65 * pixelsPerMm, 3 * pixelsPerMm);
        EXPECT_TRUE(marks->unsureDigits.empty());
        EXPECT_EQ(refined.upsideDown, scan.note.plan.upright ? 0 : 1);
        EXPECT_NEAR(refined.resolution, scan.note.plan.dpi, 10);
        EXPECT_EQ(refined.serial, scan.note.plan.serial);
        EXPECT_EQ(refined.matcherSerial, scan.note.plan.serial);
        EXPECT_EQ(refined.zone1.number, scan.note.plan.serial);
        EXPECT_EQ(refined.zone2.number, scan.note.plan.serial);
        EXPECT_GT(refined.serialConfidence, 0.9);
        EXPECT_LE(refined.serialConfidence, 1.0);
    }
}

// Display mode marks the scan as AnalyzeNote does, and the refined reading
// still reads the scan, not the marked copy.
TEST(RefinedReading, DisplayModeMarksAsBeforeAndReadsTheScan)
{
    const ReferenceGlyphsLoaded glyphs;
    const Scan& scan = scans()[1];
    Image refinedSource = scan.image;
    Image plainSource = scan.image;
    AnalisysResult a{}, b{};
    RefinedReading refined;
    StatisticsList sa, sb;
    AnalyzeNoteRefined(refinedSource, true, &sa, a, refined);
    AnalyzeNote(plainSource, true, &sb, b);
    EXPECT_EQ(refinedSource, plainSource);
    EXPECT_EQ(refined.serial, scan.note.plan.serial);
}

// The second reader is asked only where the matcher is unsure: never on
// these clear fronts; where it cannot work the reading is the matcher's.
TEST(RefinedReading, TheSecondReaderIsAskedOnlyWhenNeeded)
{
    const ReferenceGlyphsLoaded glyphs;
    const ScriptedOpinion missing(false);
    const ScriptedOpinion wrong(true, "0000000");
    for (const Scan& scan : scans()) {
        SCOPED_TRACE(label(scan.note));
        for (const ScriptedOpinion* opinion : {&missing, &wrong}) {
            Image source = scan.image;
            AnalisysResult result{};
            RefinedReading refined;
            AnalyzeNoteRefined(source, false, nullptr, result, refined, opinion);
            EXPECT_FALSE(refined.opinionConsulted);
            EXPECT_EQ(refined.serial, scan.note.plan.front ? scan.note.plan.serial : "");
        }
    }
    EXPECT_EQ(missing.calls, 0);
    EXPECT_EQ(wrong.calls, 0);
}

// The scan laid in the middle of a whole flatbed page at its resolution,
// the page around it in the scan's own background.
Image onPage(const Image& scan, int dpi, bool landscape)
{
    const int shortSide = static_cast<int>(210.0 / 25.4 * dpi);
    const int longSide = static_cast<int>(297.0 / 25.4 * dpi);
    Image page(PixelFormat::Rgb24, landscape ? longSide : shortSide, landscape ? shortSide : longSide);
    const Colour background = scan.pixel(2, 2);
    const int left = (page.width() - scan.width()) / 2;
    const int top = (page.height() - scan.height()) / 2;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.setPixel(x, y, scan.contains(x - left, y - top) ? scan.pixel(x - left, y - top) : background);
    return page;
}

// On a landscape page the note crosses too few of the page's columns for
// the faithful localisation; the refined reading finds the note itself. On
// a portrait page it reads as on the note's own scan.
TEST(RefinedReading, WholeFlatbedPagesOfEitherOrientation)
{
    const ReferenceGlyphsLoaded glyphs;
    for (const std::size_t index : {std::size_t{0}, std::size_t{3}}) {
        const Scan& scan = scans()[index];
        for (const bool landscape : {true, false}) {
            SCOPED_TRACE(label(scan.note) + (landscape ? " landscape" : " portrait"));
            Image page = onPage(scan.image, scan.note.plan.dpi, landscape);
            AnalisysResult result{};
            RefinedReading refined;
            AnalyzeNoteRefined(page, false, nullptr, result, refined);
            EXPECT_EQ(refined.serial, scan.note.plan.serial);
            EXPECT_EQ(refined.denomination, scan.note.plan.denomination);
            EXPECT_EQ(refined.upsideDown, scan.note.plan.upright ? 0 : 1);
            EXPECT_NEAR(refined.resolution, scan.note.plan.dpi, 10);
            if (landscape) {
                EXPECT_TRUE(refined.relocated);
            }
        }
    }
}

// In a face whose ball terminals close the counters of 3, 5, 6 and 9,
// scanned at 150 dpi, the matcher is unsure of some: alone it marks them
// "*" rather than guess; asked, a second reader that reads the field
// settles them.
TEST(RefinedReading, AnUnsureMatcherAsksAndNeverGuesses)
{
    const ReferenceGlyphsLoaded glyphs;
    const char* serial = "5564139";
    const notegen::NoteStudio studio({notegen::resolveFont("C059-Bold")});
    const NoteRecipe recipe = test::recipeFor({true, 50, true, 150, 6, Storage::Rgb24, serial},
                                              notegen::resolveFont("C059-Bold"),
                                              studio.fonts().front()->seriesLetters().substr(0, 2), 25);
    const Image scan = studio.render(recipe).image;

    const ScriptedOpinion missing(false);
    const ScriptedOpinion reader(true, serial);
    Image source = scan;
    AnalisysResult result{};
    RefinedReading alone;
    AnalyzeNoteRefined(source, false, nullptr, result, alone, &missing);
    EXPECT_NE(alone.serial.find('*'), std::string::npos) << alone.serial;
    EXPECT_FALSE(alone.opinionConsulted);
    EXPECT_EQ(alone.serialConfidence, 0);
    for (std::size_t k = 0; k < 7; ++k)
        if (alone.serial[k] != '*') {
            EXPECT_EQ(alone.serial[k], serial[k]) << k;
        }

    source = scan;
    RefinedReading helped;
    AnalyzeNoteRefined(source, false, nullptr, result, helped, &reader);
    EXPECT_TRUE(helped.opinionConsulted);
    EXPECT_EQ(reader.calls, 2);
    EXPECT_EQ(helped.serial, serial);
    EXPECT_TRUE(helped.opinionChanged);
    EXPECT_EQ(helped.zone1.number, serial);
    EXPECT_EQ(helped.zone2.number, serial);
}

} // namespace
} // namespace kvindo
