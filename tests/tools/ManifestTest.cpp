// manifest.csv written and read back, and read as written before the canvas,
// the background, the note and the wear columns were added.
#include "tools/notegen/Manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kvindo::notegen {
namespace {

// Each test uses one temporary CSV named with the process id. TearDown removes it, and removing a
// missing file is not an error.
class ManifestTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(m_file); }

    // Binary mode writes the text's line endings exactly as given.
    void write(const std::string& text) const { std::ofstream(m_file, std::ios::binary) << text; }

    const std::filesystem::path m_file
        = std::filesystem::temp_directory_path() / ("kvindo-manifest-test-" + std::to_string(::getpid()) + ".csv");
};

// The earliest header: ten columns ending at bit_depth.
const std::string OldHeader = "file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth\n";

TEST_F(ManifestTest, RowsComeBackAsWrittenWithTheirCanvasBackgroundAndPlaceOnThePage)
{
    // Fields after canvas keep their member defaults, which the writer emits as black,1,1, as the
    // line check below shows.
    ManifestRow note{"Note-150-1-1-0100-АБ1234567.bmp", 150, true, true, 100, U"АБ", "1234567", -3.5,
                     "DejaVuSerif-Bold", 24, Canvas::Note};
    ManifestRow page = note;
    page.file = "Note-300-0-0-5000-ЯЯ7654321.bmp";
    page.canvas = Canvas::A4Landscape;
    page.background = Background::White;
    ManifestRow portrait = note;
    portrait.canvas = Canvas::A4Portrait;
    portrait.background = Background::Gray;
    // Two notes of one page: a row each, naming the same file.
    ManifestRow first = portrait;
    first.file = "Note-200-1-1-0010-ВГ0000001.bmp";
    first.notes = 2;
    ManifestRow second = first;
    second.front = false;
    second.serial = "7000000";
    second.note = 2;
    const std::vector<ManifestRow> rows = {note, page, portrait, first, second};
    writeManifest(m_file, rows);
    // The round trip must give back equal rows, including the UTF-32 series and the negative tilt.
    EXPECT_EQ(readManifest(m_file), rows);
    // The new columns come last, so readers of the earlier columns read on.
    std::ifstream in(m_file);
    std::string header;
    std::string line;
    std::getline(in, header);
    std::getline(in, line);
    // The header is the old one plus four columns appended, so the earlier columns keep their
    // positions.
    EXPECT_EQ(header, OldHeader.substr(0, OldHeader.size() - 1) + ",canvas,background,note,notes");
    // Default note values show as canvas note, background black, note 1 of 1.
    EXPECT_TRUE(line.ends_with(",24,note,black,1,1")) << line;
}

// Worn rows carry their level and kinds in three columns after the others;
// a set where no row is worn is written as it always was.
TEST_F(ManifestTest, WornRowsComeBackWithTheirWear)
{
    ManifestRow folded{"Note-150-1-1-0100-АБ1234567.bmp", 150, true, true, 100, U"АБ", "1234567", -3.5,
                       "DejaVuSerif-Bold", 24, Canvas::Note, Background::White, 1, 1};
    // Wear holds a level, the kinds applied, and the kinds that lie on fields, here a subset of
    // those applied.
    folded.wear = {0.7, {WearKind::Fold, WearKind::Grime, WearKind::Hair, WearKind::Jpeg}, {WearKind::Fold, WearKind::Hair}};
    ManifestRow untouched = folded;
    untouched.file = "Note-300-1-0-0010-ВГ7654321.bmp";
    // A level with no kinds applied still round-trips unchanged.
    untouched.wear = {0.7, {}, {}};
    ManifestRow unworn = folded;
    unworn.file = "Note-200-0-1-0050-ДЕ0000001.bmp";
    // An empty WearRecord marks a row as unworn.
    unworn.wear = {};
    const std::vector<ManifestRow> rows = {folded, untouched, unworn};
    writeManifest(m_file, rows);
    EXPECT_EQ(readManifest(m_file), rows);
    std::ifstream in(m_file);
    std::string header;
    std::string line;
    std::getline(in, header);
    std::getline(in, line);
    // When any row is worn, three wear columns are appended to the header.
    EXPECT_EQ(header, std::string(ManifestHeader) + ",wear,wear_kinds,wear_on_fields");
    // Kinds are lowercase names joined by semicolons, and the level is written as 0.7.
    EXPECT_TRUE(line.ends_with(",1,1,0.7,fold;grime;hair;jpeg,fold;hair")) << line;

    unworn.file = folded.file;
    // With no worn row, the plain header is written, without wear columns.
    EXPECT_TRUE(formatManifest({unworn}).starts_with(std::string(ManifestHeader) + "\n"));
}

// Each older manifest shows one note per scan, without wear.
TEST_F(ManifestTest, OlderManifestsShowOneNoteOnTheNoteCanvasOnTheGlass)
{
    // The row has the ten old columns, with bit depth 8.
    const std::string row = "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8";
    const std::string withCanvas = OldHeader.substr(0, OldHeader.size() - 1) + ",canvas\n";
    const std::string withBackground = OldHeader.substr(0, OldHeader.size() - 1) + ",canvas,background\n";
    const std::string withNotes = std::string(ManifestHeader) + "\n";
    // There are four header generations, each followed by a row extended with exactly its extra
    // columns.
    for (const std::string& text : {OldHeader + row + "\n", withCanvas + row + ",a4-portrait\n",
                                    withBackground + row + ",a4-portrait,gray\n", withNotes + row + ",a4-portrait,gray,1,1\n"}) {
        SCOPED_TRACE(text);
        write(text);
        const std::vector<ManifestRow> rows = readManifest(m_file);
        ASSERT_EQ(rows.size(), 1u);
        // A missing canvas column reads as Note, and a missing background reads as Black.
        EXPECT_EQ(rows[0].canvas, text.starts_with(OldHeader) ? Canvas::Note : Canvas::A4Portrait);
        EXPECT_EQ(rows[0].background, text.starts_with(withBackground) || text.starts_with(withNotes)
                                          ? Background::Gray : Background::Black);
        // Missing note columns read as note 1 of 1, and older formats always read with empty wear.
        EXPECT_EQ(rows[0].note, 1);
        EXPECT_EQ(rows[0].notes, 1);
        EXPECT_EQ(rows[0].bitDepth, 8);
        EXPECT_EQ(rows[0].font, "DejaVuSerif-Bold");
        EXPECT_EQ(rows[0].wear, WearRecord{});
    }
}

TEST_F(ManifestTest, RowsThatDoNotFitTheHeaderAreRefused)
{
    const std::string row = "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8";
    const std::string header = std::string(ManifestHeader) + "\n";
    const std::string worn = std::string(WornManifestHeader) + "\n";
    // Every case must throw runtime_error. The failures are a column count that does not fit the
    // header, a header too short, and an unknown canvas or background. Others are a note of 0 or
    // one beyond notes, a non-number, missing or partial wear columns, a wear level above 1 or not
    // a number, an unknown kind, and a trailing empty kind.
    for (const std::string& text :
         {header + row + "\n", header + row + ",a5,black,1,1\n", header + row + ",note,black\n",
          header + row + ",note,blue,1,1\n", OldHeader + row + ",note\n", std::string("file,dpi\n") + row + "\n",
          header + row + ",note,black,0,1\n", header + row + ",note,black,3,2\n", header + row + ",note,black,1,x\n",
          worn + row + ",note,black,1,1\n", worn + row + ",note,black,1,1,0.5,fold\n",
          worn + row + ",note,black,1,1,1.5,fold,\n", worn + row + ",note,black,1,1,x,fold,\n",
          worn + row + ",note,black,1,1,0.5,fold;smudge,\n", worn + row + ",note,black,1,1,0.5,fold,fold;\n"}) {
        SCOPED_TRACE(text);
        write(text);
        EXPECT_THROW((void)readManifest(m_file), std::runtime_error);
    }
}

} // namespace
} // namespace kvindo::notegen
