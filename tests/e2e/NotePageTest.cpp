// Pages of several notes, as a whole-bed scan shows them, read note by note.
#include "engine/BuiltinEtalon.h"
#include "engine/RefinedPage.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteGenerator.h"
#include "tools/notegen/PagePlan.h"
#include "tools/notegen/NotePage.h"
#include "tools/notegen/NoteStudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kvindo {
namespace {

using notegen::Background;
using notegen::PageNote;
using notegen::PointD;

// Built on first use and shared by both tests here.
const notegen::NoteStudio& studio()
{
    static const notegen::NoteStudio made({notegen::resolveFont("DejaVuSerif-Bold")});
    return made;
}

// Builds one note for a page. An empty centreMm leaves its placement to the page renderer.
PageNote note(bool front, int denomination, bool upright, double tilt, const char* serial,
              std::optional<PointD> centreMm = std::nullopt)
{
    PageNote n;
    n.front = front;
    n.denomination = denomination;
    n.upright = upright;
    n.tilt = tilt;
    n.serial = serial;
    n.centreMm = centreMm;
    return n;
}

struct PageCase {
    const char* label;
    int dpi;
    Background background;
    std::vector<PageNote> notes;
    // Cut notes must be listed after the whole ones, because the test matches whole readings to
    // the first notes in order.
    std::size_t cutNotes; // of the notes, how many run off the page (listed last)
};

// The first page puts two notes against the page's edges, and the last runs one note off the page,
// so it has 1 cut note.
const PageCase pages[] = {
    {"two notes touching the page's edges", 200, Background::White,
     {note(true, 100, true, 0, "4120967", PointD{75.6, 40}), note(true, 500, false, 0, "7302518", PointD{134, 264})},
     0},
    {"three notes at different tilts", 240, Background::Gray,
     {note(true, 50, true, -24, "5893012"), note(true, 1000, false, 3, "2046731"), note(true, 10, true, 17, "8815204")},
     0},
    {"a front and a back", 300, Background::Black,
     {note(true, 10, false, 8, "3366190"), note(false, 100, true, -12, "0000000")}, 0},
    {"a note partly outside the page", 200, Background::White,
     {note(true, 1000, true, 5, "6140573", PointD{90, 60}), note(true, 50, true, 0, "9027314", PointD{170, 200})}, 1},
};

TEST(NotePage, EveryNoteIsFoundAndReadInReadingOrder)
{
    const ReferenceGlyphsLoaded glyphs;
    for (const PageCase& page : pages) {
        SCOPED_TRACE(page.label);
        notegen::PageRecipe recipe;
        recipe.dpi = page.dpi;
        recipe.background = page.background;
        // The seed follows the resolution, so the two 200 dpi pages share seed 240, while the
        // others get 280 and 340.
        recipe.seed = 40 + page.dpi;
        recipe.notes = page.notes;
        notegen::RenderedPage rendered = studio().renderPage(recipe);

        AnalisysResult faithful{};
        RefinedPage read;
        // The rendered image is passed straight in, since it is not looked at again afterwards.
        AnalyzeNotesRefined(rendered.image, false, nullptr, faithful, read);
        // Every note is found; one that runs off the page is reported as
        // cut and never read.
        const std::size_t whole = rendered.notes.size() - page.cutNotes;
        // Cut notes are still reported, so the reading count equals every rendered note.
        ASSERT_EQ(read.notes.size(), rendered.notes.size());
        std::size_t wholeFound = 0;
        for (std::size_t r = 0; r < read.notes.size(); ++r) {
            SCOPED_TRACE("reading " + std::to_string(r + 1));
            const RefinedReading& reading = read.notes[r];
            // A cut note must carry no serial. It is not matched to a rendered note.
            if (reading.cut) {
                EXPECT_TRUE(reading.serial.empty());
                continue;
            }
            // Whole notes come first in the recipe and in reading order.
            const std::size_t k = wholeFound++;
            ASSERT_LT(k, whole);
            const PageNote& truth = rendered.notes[k];
            const PointD centre = rendered.truths[k].centre;
            // The found centre must lie within 4 mm of the true one, at the scale the page was
            // rendered at.
            const Vec2 found = reading.placement.at(NominalNoteLengthMm / 2, NominalNoteBreadthMm / 2);
            EXPECT_NEAR(found.x, centre.x, 4 * rendered.truths[k].pixelsPerMm);
            EXPECT_NEAR(found.y, centre.y, 4 * rendered.truths[k].pixelsPerMm);
            EXPECT_EQ(reading.front, truth.front);
            if (truth.front) {
                EXPECT_EQ(reading.serial, truth.serial);
                EXPECT_EQ(reading.denomination, truth.denomination);
                // upsideDown is compared as a flag, because the reading keeps it as a number.
                EXPECT_EQ(reading.upsideDown != 0, !truth.upright);
                // The refined reading must give the page's resolution exactly, not just close to
                // it.
                EXPECT_EQ(reading.resolution, page.dpi);
            } else {
                // A back must give an empty serial rather than a misread one.
                EXPECT_EQ(reading.serial, "");
            }
        }
        // Together with the size check above, these split the readings exactly into whole notes
        // and the expected number of cut ones.
        EXPECT_EQ(wholeFound, whole);
        EXPECT_EQ(read.notes.size() - wholeFound, page.cutNotes);
    }
}

// Scans of generated sets whose light notes on a white lid stand apart
// only by their print: beside a darker note, with the lid's specks near
// them, with blank paper at one end, or no paper edge at all; and notes
// whose paper is a few levels darker than the lid, set apart by its texture
// alone, one with the faint print of its watermark's field at one end.
TEST(NotePage, LightNotesOnAWhiteLidAreFoundByTheirPrint)
{
    const ReferenceGlyphsLoaded glyphs;
    // Each case is a generated set found by seed, notes per page, count and canvases, with the one
    // file to read from it. Backings default to all three unless a case narrows them to white.
    const struct {
        std::uint64_t seed;
        int notes;
        int count;
        std::vector<notegen::Canvas> canvases;
        const char* file;
        std::vector<Background> backgrounds = {Background::White, Background::Gray, Background::Black};
    } cases[] = {
        {123, 2, 30, {notegen::Canvas::A4Portrait, notegen::Canvas::A4Landscape}, "Note-300-1-0-0050-ВХ3748587.bmp"},
        {201, 1, 90, {notegen::Canvas::A4Portrait, notegen::Canvas::A4Landscape, notegen::Canvas::Note},
         "Note-235-1-1-1000-УУ0221734.bmp"},
        {301, 1, 90, {notegen::Canvas::A4Portrait, notegen::Canvas::A4Landscape, notegen::Canvas::Note},
         "Note-252-1-1-1000-ФТ0480505.bmp"},
        {401, 1, 90, {notegen::Canvas::A4Portrait, notegen::Canvas::A4Landscape, notegen::Canvas::Note},
         "Note-200-1-1-1000-КЮ7130213.bmp"},
        {702, 3, 30, {notegen::Canvas::A4Portrait}, "Note-284-1-0-1000-ОЮ5999222.bmp", {Background::White}},
        {702, 3, 30, {notegen::Canvas::A4Portrait}, "Note-274-0-1-1000-АС1802451.bmp", {Background::White}},
        {701, 1, 60, {notegen::Canvas::Note, notegen::Canvas::A4Portrait, notegen::Canvas::A4Landscape},
         "Note-240-1-1-0010-ЯЮ5958504.bmp", {Background::White}},
    };
    // The studio is built once over every bold serif font and serves every case. Each case's
    // options use the same fonts, so the planned sets match the studio.
    notegen::GeneratorOptions all;
    all.fonts = notegen::boldSerifFonts();
    const notegen::NoteStudio set(notegen::serialFontsOf(all));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        notegen::GeneratorOptions options;
        options.outDir = "unused"; // planned, never written
        options.count = c.count;
        options.seed = c.seed;
        options.notes = c.notes;
        options.canvases = c.canvases;
        options.backgrounds = c.backgrounds;
        options.fonts = all.fonts;
        std::vector<std::string> serials;
        Image scan;
        // A page of several notes is found among the planned pages by file name, and a single note
        // by the name its recipe formats to.
        if (c.notes > 1) {
            for (const notegen::PlannedPage& page : notegen::planPages(options, notegen::fontChoicesOf(set)))
                if (page.file == c.file) {
                    notegen::RenderedPage rendered = set.renderPage(page.recipe);
                    scan = std::move(rendered.image);
                    for (const PageNote& note : rendered.notes)
                        serials.push_back(note.front ? note.serial : std::string());
                }
        } else {
            for (const notegen::NoteRecipe& recipe : notegen::planNotes(options, notegen::fontChoicesOf(set)))
                if (notegen::formatNoteFileName(notegen::nameOf(recipe)) == c.file) {
                    scan = set.render(recipe).image;
                    serials.push_back(recipe.front ? recipe.serial : std::string());
                }
        }
        // If the planned set no longer holds the named file, the test stops instead of reading an
        // empty image.
        ASSERT_FALSE(serials.empty()) << "the set no longer holds the scan";
        AnalisysResult faithful{};
        RefinedPage read;
        AnalyzeNotesRefined(scan, false, nullptr, faithful, read);
        // Every note on the scan must be found, no more and no fewer.
        ASSERT_EQ(read.notes.size(), serials.size());
        // The k-th reading is compared with the k-th rendered note, so this also checks reading
        // order.
        for (std::size_t k = 0; k < serials.size(); ++k)
            EXPECT_EQ(read.notes[k].serial, serials[k]) << "note " << k + 1;
    }
}

} // namespace
} // namespace kvindo
