// manifest.csv written and read back, and read as written before the canvas
// column was added.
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

TEST_F(ManifestTest, RowsComeBackAsWrittenWithTheirCanvas)
{
    ManifestRow note{"Note-150-1-1-0100-АБ1234567.bmp", 150, true, true, 100, U"АБ", "1234567", -3.5,
                     "DejaVuSerif-Bold", 24, Canvas::Note};
    ManifestRow page = note;
    page.file = "Note-300-0-0-5000-ЯЯ7654321.bmp";
    page.canvas = Canvas::A4Landscape;
    ManifestRow portrait = note;
    portrait.canvas = Canvas::A4Portrait;
    writeManifest(m_file, {note, page, portrait});
    EXPECT_EQ(readManifest(m_file), (std::vector<ManifestRow>{note, page, portrait}));
    // The canvas is the last column, so readers of the earlier columns read on.
    std::ifstream in(m_file);
    std::string header;
    std::string line;
    std::getline(in, header);
    std::getline(in, line);
    EXPECT_TRUE(header.starts_with(OldHeader.substr(0, OldHeader.size() - 1) + ",canvas")) << header;
    EXPECT_TRUE(line.ends_with(",24,note")) << line;
}

TEST_F(ManifestTest, AManifestWithoutTheCanvasColumnShowsTheNoteCanvas)
{
    write(OldHeader + "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8\n");
    const std::vector<ManifestRow> rows = readManifest(m_file);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].canvas, Canvas::Note);
    EXPECT_EQ(rows[0].bitDepth, 8);
    EXPECT_EQ(rows[0].font, "DejaVuSerif-Bold");
}

TEST_F(ManifestTest, RowsThatDoNotFitTheHeaderAreRefused)
{
    const std::string row = "Note-150-1-1-0100-АБ1234567.bmp,150,1,1,100,АБ,1234567,-3.50,DejaVuSerif-Bold,8";
    const std::string header = std::string(ManifestHeader) + "\n";
    for (const std::string& text : {header + row + "\n", header + row + ",a5\n", OldHeader + row + ",note\n",
                                    std::string("file,dpi\n") + row + "\n"}) {
        SCOPED_TRACE(text);
        write(text);
        EXPECT_THROW((void)readManifest(m_file), std::runtime_error);
    }
}

} // namespace
} // namespace kvindo::notegen
