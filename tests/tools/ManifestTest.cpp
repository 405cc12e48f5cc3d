// manifest.csv written and read back, and read as written before the canvas
// and the background columns were added.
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

TEST_F(ManifestTest, RowsComeBackAsWrittenWithTheirCanvasAndBackground)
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
    writeManifest(m_file, {note, page, portrait});
    EXPECT_EQ(readManifest(m_file), (std::vector<ManifestRow>{note, page, portrait}));
    // The new columns come last, so readers of the earlier columns read on.
    std::ifstream in(m_file);
    std::string header;
    std::string line;
    std::getline(in, header);
    std::getline(in, line);
    EXPECT_TRUE(header.starts_with(OldHeader.substr(0, OldHeader.size() - 1) + ",canvas,background")) << header;
    EXPECT_TRUE(line.ends_with(",24,note,black")) << line;
}

TEST_F(ManifestTest, OlderManifestsShowTheNoteCanvasOnTheGlass)
{
    const std::string row = "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8";
    const std::string withCanvas = OldHeader.substr(0, OldHeader.size() - 1) + ",canvas\n";
    for (const std::string& text : {OldHeader + row + "\n", withCanvas + row + ",a4-portrait\n"}) {
        SCOPED_TRACE(text);
        write(text);
        const std::vector<ManifestRow> rows = readManifest(m_file);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].canvas, text.starts_with(withCanvas) ? Canvas::A4Portrait : Canvas::Note);
        EXPECT_EQ(rows[0].background, Background::Black);
        EXPECT_EQ(rows[0].bitDepth, 8);
        EXPECT_EQ(rows[0].font, "DejaVuSerif-Bold");
    }
}

TEST_F(ManifestTest, RowsThatDoNotFitTheHeaderAreRefused)
{
    const std::string row = "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8";
    const std::string header = std::string(ManifestHeader) + "\n";
    for (const std::string& text : {header + row + "\n", header + row + ",a5,black\n", header + row + ",note\n",
                                    header + row + ",note,blue\n", OldHeader + row + ",note\n",
                                    std::string("file,dpi\n") + row + "\n"}) {
        SCOPED_TRACE(text);
        write(text);
        EXPECT_THROW((void)readManifest(m_file), std::runtime_error);
    }
}

} // namespace
} // namespace kvindo::notegen
