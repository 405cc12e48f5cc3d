// Notes found on the glass and on a closed lid's gray or white backing, on
// a note-sized scan and on a whole page, and read the refined way there.
#include "PlannedScan.h"
#include "engine/BuiltinEtalon.h"
#include "engine/NoteFinder.h"
#include "engine/RefinedReading.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteGenerator.h"
#include "tools/notegen/NotePlan.h"
#include "tools/notegen/NoteStudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kvindo {
namespace {

using notegen::Background;
using notegen::Canvas;
using notegen::Storage;

// One note scan in the plan, placed on a chosen canvas and backing, with its own render seed.
struct Backed {
    test::PlannedScan plan;
    Canvas canvas;
    Background background;
    std::uint64_t seed;
};

// Covers a note-sized scan and both A4 orientations on white, gray and black backings, at tilts
// from -21 to 14 degrees. Two of the notes are upside down and one is stored gray.
const Backed backedNotes[] = {
    {{true, 100, true, 199, 9.8, Storage::Rgb24, "9279767"}, Canvas::Note, Background::White, 11},
    {{true, 500, false, 240, -21.0, Storage::Rgb24, "6094283"}, Canvas::A4Portrait, Background::White, 12},
    {{true, 50, true, 150, -8.2, Storage::Gray8, "4546575"}, Canvas::A4Portrait, Background::Gray, 13},
    {{true, 1000, false, 210, 4.0, Storage::Rgb24, "1930572"}, Canvas::A4Landscape, Background::Gray, 14},
    {{true, 10, true, 180, 14.0, Storage::Rgb24, "3580926"}, Canvas::A4Landscape, Background::Black, 15},
};

// Built on first use and then shared by every test here, so the font is resolved once.
const notegen::NoteStudio& studio()
{
    static const notegen::NoteStudio made({notegen::resolveFont("DejaVuSerif-Bold")});
    return made;
}

// Names a case in failure traces by backing, canvas, resolution and serial.
std::string label(const Backed& b)
{
    return std::string(notegen::backgroundName(b.background)) + " " + notegen::canvasName(b.canvas) + " "
        + std::to_string(b.plan.dpi) + " dpi " + b.plan.serial;
}

TEST(NoteFinder, FindsTheNoteOnEveryBackingAndTheRefinedReadingReadsIt)
{
    // Kept alive for the whole test, around every reading below.
    const ReferenceGlyphsLoaded glyphs;
    for (const Backed& b : backedNotes) {
        SCOPED_TRACE(label(b));
        notegen::NoteRecipe recipe = test::recipeFor(b.plan, notegen::resolveFont("DejaVuSerif-Bold"), U"АБ", b.seed);
        recipe.canvas = b.canvas;
        recipe.background = b.background;
        const notegen::RenderedNote note = studio().render(recipe);

        // The note must be found exactly once, whatever the backing, canvas or tilt.
        const std::vector<NoteFrame> found = findNotes(note.image);
        ASSERT_EQ(found.size(), 1u);
        // alongMm is the frame's step in pixels for one millimetre along the note, so its length
        // is the found scale. It must be within 5% of the scale the render used.
        const double pixelsPerMm = std::hypot(found[0].alongMm.x, found[0].alongMm.y);
        EXPECT_NEAR(pixelsPerMm / note.truth.pixelsPerMm, 1.0, 0.05);
        // The centre is the frame point half the nominal length and breadth from its origin. It
        // must lie within 3 mm of the true centre; at 199 dpi that is about 7.83 px/mm, so about
        // 23.5 px.
        const Vec2 centre = found[0].at(NominalNoteLengthMm / 2, NominalNoteBreadthMm / 2);
        EXPECT_NEAR(centre.x, note.truth.centre.x, 3 * note.truth.pixelsPerMm);
        EXPECT_NEAR(centre.y, note.truth.centre.y, 3 * note.truth.pixelsPerMm);

        // A copy, because the analysis takes the image by non-const reference.
        Image scan = note.image;
        AnalisysResult faithful{};
        RefinedReading refined;
        AnalyzeNoteRefined(scan, false, nullptr, faithful, refined);
        // Finding is not enough: the refined reading on the same scan must also give the planned
        // serial and face value.
        EXPECT_EQ(refined.serial, b.plan.serial);
        EXPECT_EQ(refined.denomination, b.plan.denomination);
    }
}

// Over-exposed, the light paper is as white as the lid and no edge shows:
// the note is found by its print. Scans of a generated set where it is so.
TEST(NoteFinder, AnOverExposedNoteOnAWhiteLidIsFoundByItsPrint)
{
    const ReferenceGlyphsLoaded glyphs;
    notegen::GeneratorOptions options;
    // Only the recipes are planned; no file is written.
    options.outDir = "unused"; // planned, never written
    options.count = 60;
    options.seed = 77;
    options.backgrounds = {Background::White, Background::Gray, Background::Black};
    options.canvases = {Canvas::Note, Canvas::A4Portrait, Canvas::A4Landscape};
    // The set is planned over these three fonts and all three backings and canvases. The two scans
    // picked below depend on this plan and on the seed.
    for (const char* font : {"FreeSerifBold", "C059-Bold", "P052-Bold"})
        options.fonts.push_back(notegen::resolveFont(font));
    const notegen::NoteStudio set(notegen::serialFontsOf(options));
    const std::vector<notegen::NoteRecipe> recipes = notegen::planNotes(options, notegen::fontChoicesOf(set));
    int tried = 0;
    for (const notegen::NoteRecipe& recipe : recipes) {
        const std::string name = notegen::formatNoteFileName(notegen::nameOf(recipe));
        // Only the two named scans, whose paper is over-exposed to the lid's white, are rendered
        // and checked.
        if (name != "Note-207-1-0-0100-РЯ8927790.bmp" && name != "Note-300-1-0-0050-ЯК7063842.bmp")
            continue;
        SCOPED_TRACE(name);
        ++tried;
        Image scan = set.render(recipe).image;
        EXPECT_EQ(findNotes(scan).size(), 1u);
        AnalisysResult faithful{};
        RefinedReading refined;
        AnalyzeNoteRefined(scan, false, nullptr, faithful, refined);
        EXPECT_EQ(refined.serial, recipe.serial);
    }
    // Guards against a plan that no longer yields both names, where the loop would otherwise pass
    // without checking anything.
    EXPECT_EQ(tried, 2);
}

TEST(NoteFinder, AnEmptyPageHoldsNoNoteAndABlankCardReadsAsNone)
{
    const ReferenceGlyphsLoaded glyphs;
    for (const Background background : {Background::White, Background::Gray, Background::Black}) {
        SCOPED_TRACE(notegen::backgroundName(background));
        // The second note's plan, dropped to 150 dpi, on an A4 portrait page with each backing in
        // turn.
        test::PlannedScan plan = backedNotes[1].plan;
        plan.dpi = 150;
        notegen::NoteRecipe recipe = test::recipeFor(plan, notegen::resolveFont("DejaVuSerif-Bold"), U"АБ", 21);
        recipe.canvas = Canvas::A4Portrait;
        recipe.background = background;
        Image page = studio().render(recipe).image;
        // The note painted over with the page's own corner, as if none lay there.
        const Colour ground = page.pixel(page.width() / 2, 3);
        // Repaints a central box covering 90% of the width and 60% of the height, which covers the
        // note.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (std::abs(x - page.width() / 2) < page.width() * 0.45 && std::abs(y - page.height() / 2) < page.height() * 0.3)
                    page.setPixel(x, y, ground);
        EXPECT_TRUE(findNotes(page).empty());

        // A blank card of a note's size and tint where the note was: it has
        // the shape of a note, but with no mark it is none, and nothing is
        // read.
        const int cardWidth = static_cast<int>(150 / 25.4 * plan.dpi);
        const int cardHeight = static_cast<int>(65 / 25.4 * plan.dpi);
        const int left = (page.width() - cardWidth) / 2;
        const int top = (page.height() - cardHeight) / 2;
        for (int y = top; y < top + cardHeight; ++y)
            for (int x = left; x < left + cardWidth; ++x)
                page.setPixel(x, y, makeColour(226 + (x * 7 + y * 13) % 9, 214 + (x * 5 + y * 3) % 11, 188));
        AnalisysResult faithful{};
        RefinedReading refined;
        AnalyzeNoteRefined(page, false, nullptr, faithful, refined);
        // With no print on it, the card is not taken as a front and yields no serial.
        EXPECT_FALSE(refined.front);
        EXPECT_EQ(refined.serial, "");
    }
}

} // namespace
} // namespace kvindo
