// A generated note scanned through SANE's pnm device reads as the note's own
// image does: the scan path hands the engine the very pixels of the file.
#include "VirtualScanners.h"

#include "engine/AnalyzeNote.h"
#include "engine/BuiltinEtalon.h"
#include "engine/GrayConversion.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GuiSession.h"
#include "tools/notegen/NoteStudio.h"

namespace kvindo::scanner {
namespace {

// A 1000-rouble front at 300 dpi, slightly tilted, that the engine reads.
notegen::NoteRecipe readableRecipe()
{
    notegen::NoteRecipe recipe;
    recipe.denomination = 1000;
    recipe.dpi = 300;
    recipe.tilt = 7.5;
    recipe.serial = "4725318";
    recipe.series = U"АБ";
    recipe.seed = 20240611;
    recipe.font = notegen::defaultDigitFont();
    return recipe;
}

Image renderNote(const notegen::NoteRecipe& recipe)
{
    // Drawing the note needs a Qt application for its fonts and painter.
    const notegen::GuiSession session;
    const notegen::NoteStudio studio({recipe.font});
    return studio.render(recipe).image;
}

AnalisysResult analyse(Image image)
{
    AnalisysResult result{};
    AnalyzeNote(image, false, nullptr, result);
    return result;
}

TEST(GeneratedNoteScan, ReadsAsTheGeneratedImageInColourAndGray)
{
    KVINDO_REQUIRE_DEVICE("pnm:0");
    const notegen::NoteRecipe recipe = readableRecipe();
    const Image note = renderNote(recipe);
    ASSERT_EQ(note.format(), PixelFormat::Rgb24);
    const ReferenceGlyphsLoaded glyphs;
    const kvindo::test::TempDir folder;

    struct Case {
        const char* file;
        Image image;
        bool colour;
    };
    const std::vector<Case> cases = {
        {"note.ppm", note, true},
        {"note.pgm", GrayCopy(note), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        kvindo::test::writePnm(folder.file(c.file), c.image, c.colour);
        ScannerDevice device("pnm:0");
        device.setOption("filename", folder.file(c.file).string());
        const ScanResult scanned = device.scan();
        ASSERT_EQ(scanned.outcome, ScanOutcome::Scanned) << scanned.error;
        EXPECT_EQ(scanned.image.isGray(), !c.colour);

        const AnalisysResult fromFile = analyse(c.image);
        const AnalisysResult fromScan = analyse(scanned.image);
        // The note reads right, so equal readings say more than two misses.
        EXPECT_EQ(fromFile.Zone1Number, recipe.serial);
        EXPECT_EQ(fromFile.Denomination, recipe.denomination);
        EXPECT_EQ(fromScan.Zone1Number, fromFile.Zone1Number);
        EXPECT_EQ(fromScan.Zone2Number, fromFile.Zone2Number);
        EXPECT_EQ(fromScan.Denomination, fromFile.Denomination);
        EXPECT_EQ(fromScan.UpsideDown, fromFile.UpsideDown);
        EXPECT_EQ(fromScan.Resolution, fromFile.Resolution);
    }
}

} // namespace
} // namespace kvindo::scanner
