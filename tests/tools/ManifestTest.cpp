// manifest.csv written and read back, and read as written before the canvas,
// the background and the note columns were added.
#include "tools/notegen/Manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kvindo::notegen {
namespace {

class ManifestTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove(m_file); }

    void write(const std::string& text) const { std::ofstream(m_file, std::ios::binary) << text; }

    const std::filesystem::path m_file
        = std::filesystem::temp_directory_path() / ("kvindo-manifest-test-" + std::to_string(::getpid()) + ".csv");
};

const std::string OldHeader = "file,dpi,side,upright,denomination,series,serial,tilt,font,bit_depth\n";

TEST_F(ManifestTest, RowsComeBackAsWrittenWithTheirCanvasBackgroundAndPlaceOnThePage)
{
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
    EXPECT_EQ(readManifest(m_file), rows);
    // The new columns come last, so readers of the earlier columns read on.
    std::ifstream in(m_file);
    std::string header;
    std::string line;
    std::getline(in, header);
    std::getline(in, line);
    EXPECT_EQ(header, OldHeader.substr(0, OldHeader.size() - 1) + ",canvas,background,note,notes");
    EXPECT_TRUE(line.ends_with(",24,note,black,1,1")) << line;
}

// Each older manifest shows one note per scan.
TEST_F(ManifestTest, OlderManifestsShowOneNoteOnTheNoteCanvasOnTheGlass)
{
    const std::string row = "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8";
    const std::string withCanvas = OldHeader.substr(0, OldHeader.size() - 1) + ",canvas\n";
    const std::string withBackground = OldHeader.substr(0, OldHeader.size() - 1) + ",canvas,background\n";
    for (const std::string& text :
         {OldHeader + row + "\n", withCanvas + row + ",a4-portrait\n", withBackground + row + ",a4-portrait,gray\n"}) {
        SCOPED_TRACE(text);
        write(text);
        const std::vector<ManifestRow> rows = readManifest(m_file);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].canvas, text.starts_with(OldHeader) ? Canvas::Note : Canvas::A4Portrait);
        EXPECT_EQ(rows[0].background, text.starts_with(withBackground) ? Background::Gray : Background::Black);
        EXPECT_EQ(rows[0].note, 1);
        EXPECT_EQ(rows[0].notes, 1);
        EXPECT_EQ(rows[0].bitDepth, 8);
        EXPECT_EQ(rows[0].font, "DejaVuSerif-Bold");
    }
}

TEST_F(ManifestTest, RowsThatDoNotFitTheHeaderAreRefused)
{
    const std::string row = "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8";
    const std::string header = std::string(ManifestHeader) + "\n";
    for (const std::string& text :
         {header + row + "\n", header + row + ",a5,black,1,1\n", header + row + ",note,black\n",
          header + row + ",note,blue,1,1\n", OldHeader + row + ",note\n", std::string("file,dpi\n") + row + "\n",
          header + row + ",note,black,0,1\n", header + row + ",note,black,3,2\n", header + row + ",note,black,1,x\n"}) {
        SCOPED_TRACE(text);
        write(text);
        EXPECT_THROW((void)readManifest(m_file), std::runtime_error);
    }
}

} // namespace
} // namespace kvindo::notegen
