// Runs the generator end to end into temporary folders.
#include "tools/notegen/ContactSheet.h"
#include "tools/notegen/Manifest.h"
#include "tools/notegen/NoteGenerator.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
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

// Three notes to a scan: an A4 page each (portrait where the note canvas is
// asked for), named after its first note; a manifest row per note in
// reading order, each naming its page; the same bytes whatever the threads.
TEST_F(GeneratorRunTest, PagesOfSeveralNotesHaveARowPerNoteAndKeepTheirBytes)
{
    GeneratorOptions o = small("p1", 21, 1);
    o.count = 3;
    o.notes = 3;
    o.canvases = {Canvas::Note, Canvas::A4Landscape};
    const auto rows = generateNotes(o);
    GeneratorOptions twice = o;
    twice.outDir = m_root / "p2";
    twice.jobs = 2;
    (void)generateNotes(twice);
    const auto files = folderBytes(o.outDir);
    EXPECT_EQ(files.size(), 4u); // three pages and the manifest
    EXPECT_TRUE(files == folderBytes(twice.outDir));
    EXPECT_EQ(readManifest(o.outDir / "manifest.csv"), rows);

    ASSERT_EQ(rows.size(), 9u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ManifestRow& row = rows[i];
        const ManifestRow& first = rows[i - i % 3];
        SCOPED_TRACE(::testing::Message() << "row " << i << " " << row.file);
        EXPECT_EQ(row.note, static_cast<int>(i % 3) + 1);
        EXPECT_EQ(row.notes, 3);
        EXPECT_EQ(row.file, first.file);
        EXPECT_EQ(row.dpi, first.dpi);
        EXPECT_EQ(row.canvas, i < 3 || i >= 6 ? Canvas::A4Portrait : Canvas::A4Landscape);
        EXPECT_LE(std::abs(row.tilt), o.maxTilt);
        ASSERT_TRUE(files.count(row.file));
        const auto name = parseNoteFileName(row.file);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, (NoteName{first.dpi, first.front, first.upright, first.denomination, first.series, first.serial}));
        const QImage page(QString::fromStdString((o.outDir / row.file).string()));
        const bool portrait = row.canvas == Canvas::A4Portrait;
        EXPECT_EQ(page.width(), std::lround((portrait ? 210 : 297) * row.dpi / 25.4));
        EXPECT_EQ(page.height(), std::lround((portrait ? 297 : 210) * row.dpi / 25.4));
    }
}

// A worn set, of one note and of two to a scan: the same bytes whatever the
// threads, each note's wear in the manifest as the run returns it, every
// row at the set's level, and what lies on a field among what was applied.
TEST_F(GeneratorRunTest, WornSetsKeepTheirBytesAndRecordEachNotesWear)
{
    for (const int notes : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << notes << " notes to a scan");
        GeneratorOptions o = small("w" + std::to_string(notes) + "a", 13, 1);
        o.count = 4;
        o.notes = notes;
        o.wear = 0.8;
        o.backgrounds = {Background::White, Background::Gray};
        const auto rows = generateNotes(o);
        GeneratorOptions threaded = o;
        threaded.outDir = m_root / ("w" + std::to_string(notes) + "b");
        threaded.jobs = 3;
        (void)generateNotes(threaded);
        EXPECT_TRUE(folderBytes(o.outDir) == folderBytes(threaded.outDir));
        EXPECT_EQ(readManifest(o.outDir / "manifest.csv"), rows);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(4 * notes));
        bool anyApplied = false;
        for (const ManifestRow& row : rows) {
            SCOPED_TRACE(row.file);
            EXPECT_EQ(row.wear.level, 0.8);
            EXPECT_EQ(row.wear.onFields.common(row.wear.applied), row.wear.onFields);
            anyApplied = anyApplied || !row.wear.applied.empty();
        }
        EXPECT_TRUE(anyApplied);
    }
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
