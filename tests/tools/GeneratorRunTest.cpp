// Runs the generator end to end into temporary folders.
#include "tools/notegen/ContactSheet.h"
#include "tools/notegen/Manifest.h"
#include "tools/notegen/NoteGenerator.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace kvindo::notegen {
namespace {

std::vector<char> bytesOf(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::vector<char>> folderBytes(const std::filesystem::path& dir)
{
    std::map<std::string, std::vector<char>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = bytesOf(entry.path());
    return files;
}

class GeneratorRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path()
            / ("kvindo-notegen-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    GeneratorOptions small(const std::string& folder, std::uint64_t seed, int jobs) const
    {
        GeneratorOptions o;
        o.outDir = m_root / folder;
        o.count = 7;
        o.seed = seed;
        o.dpiMin = 150;
        o.dpiMax = 165;
        o.backShare = 0.3;
        o.jobs = jobs;
        return o;
    }

    std::filesystem::path m_root;
};

TEST_F(GeneratorRunTest, SameArgumentsSameBytesWhateverTheThreads)
{
    (void)generateNotes(small("a", 11, 1));
    (void)generateNotes(small("b", 11, 3));
    (void)generateNotes(small("c", 12, 2));
    const auto a = folderBytes(m_root / "a");
    const auto b = folderBytes(m_root / "b");
    const auto c = folderBytes(m_root / "c");
    EXPECT_EQ(a.size(), 8u); // seven scans and the manifest
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.at("manifest.csv"), c.at("manifest.csv"));
}

// Every file of the folder is named in the manifest, its name reads back to
// the row's values, and its BMP header has the row's depth.
TEST_F(GeneratorRunTest, NamesAndFilesAgreeWithTheManifest)
{
    GeneratorOptions o = small("m", 3, 0);
    o.count = 10;
    o.contactSheet = m_root / "sheet.png";
    const auto rows = generateNotes(o);
    EXPECT_EQ(readManifest(o.outDir / "manifest.csv"), rows);
    ASSERT_EQ(rows.size(), 10u);

    std::size_t bmpFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(o.outDir))
        bmpFiles += entry.path().extension() == ".bmp" ? 1 : 0;
    EXPECT_EQ(bmpFiles, rows.size());

    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const auto name = parseNoteFileName(row.file);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(name->dpi, row.dpi);
        EXPECT_EQ(name->front, row.front);
        EXPECT_EQ(name->upright, row.upright);
        EXPECT_EQ(name->denomination, row.denomination);
        EXPECT_EQ(name->series, row.series);
        EXPECT_EQ(name->serial, row.serial);

        const auto bytes = bytesOf(o.outDir / row.file);
        ASSERT_GT(bytes.size(), 54u);
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), row.bitDepth);
        const QImage image(QString::fromStdString((o.outDir / row.file).string()));
        EXPECT_FALSE(image.isNull());
    }

    const QImage sheet(QString::fromStdString(o.contactSheet.string()));
    ASSERT_FALSE(sheet.isNull());
    EXPECT_GT(sheet.width(), 1000);
}

TEST_F(GeneratorRunTest, UnwritableFolderIsAnError)
{
    std::filesystem::create_directories(m_root);
    std::ofstream(m_root / "file") << "x";
    GeneratorOptions o = small("file", 1, 2);
    EXPECT_THROW((void)generateNotes(o), std::exception);
}

} // namespace
} // namespace kvindo::notegen
