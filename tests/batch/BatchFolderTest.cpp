/*
 * Checks how a batch run finds its scans. listBatchFiles takes files ending in .bmp in any letter
 * case, and links that resolve to such files. It skips hidden names, folders, links to folders and
 * dangling links. listBatchFolder can take the other image types as well, or only count them.
 * Names sort without regard to case, with byte order breaking ties. A folder that cannot be listed
 * throws a filesystem_error that names it. Each test works in its own temporary folder.
 */
#include "batch/BatchFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace kvindo {
namespace {

namespace fs = std::filesystem;

class BatchFolderTest : public ::testing::Test {
protected:
    // Writes the name itself as the content, so no test file is empty.
    void touch(const std::string& name) { std::ofstream(m_folder / name) << name; }

    test::TempDir m_dir;
    const fs::path m_folder = m_dir.path();
};

TEST_F(BatchFolderTest, TakesBmpFilesInAnyCaseAndLinksToThem)
{
    for (const char* name : {"a.bmp", "B.BMP", "c.Bmp", ".hidden.bmp", ".BMP", "x.bmp.txt", "notes.txt", "bmp"})
        touch(name);
    fs::create_directory(m_folder / "folder.bmp");
    fs::create_symlink("a.bmp", m_folder / "link.bmp");
    fs::create_symlink("missing.bmp", m_folder / "dangling.bmp");
    fs::create_symlink("folder.bmp", m_folder / "folderlink.bmp");

    // "x.bmp.txt" and the bare "bmp" have no .bmp extension, and ".BMP" is hidden. The dangling
    // link and the link to a folder fall out, while the link to a.bmp stays.
    EXPECT_EQ(listBatchFiles(m_folder), (std::vector<std::string>{"a.bmp", "B.BMP", "c.Bmp", "link.bmp"}));
}

TEST_F(BatchFolderTest, CountsTheOtherImageFilesOrTakesThemToo)
{
    for (const char* name : {"a.bmp", "b.png", "c.JPG", "d.jpeg", "e.tif", "f.TIFF", ".hidden.png", "notes.txt",
                             "png", "g.png.txt"})
        touch(name);
    fs::create_directory(m_folder / "folder.png");
    fs::create_symlink("b.png", m_folder / "link.png");

    const BatchListing bmp = listBatchFolder(m_folder, BatchFiles::Bmp);
    EXPECT_EQ(bmp.names, (std::vector<std::string>{"a.bmp"}));
    // Counts six: b.png, c.JPG, d.jpeg, e.tif, f.TIFF and link.png. The hidden .png, the folder
    // named folder.png, the text files and a.bmp itself are not counted.
    EXPECT_EQ(bmp.otherImages, 6);
    const BatchListing all = listBatchFolder(m_folder, BatchFiles::AllImages);
    EXPECT_EQ(all.names,
              (std::vector<std::string>{"a.bmp", "b.png", "c.JPG", "d.jpeg", "e.tif", "f.TIFF", "link.png"}));
    EXPECT_EQ(all.otherImages, 0);
}

TEST_F(BatchFolderTest, SortsWithoutRegardToCaseThenInByteOrder)
{
    // "Р" and "р" sit in different UTF-8 blocks (D0 A0, D1 80), as do "Ё" and
    // "ё" (D0 81, D1 91); the folded "ё" comes after "я". Equal names but for
    // case keep byte order: capitals first.
    const std::vector<std::string> sorted = {"B.bmp", "b.bmp", "c.BMP", "z.bmp", "Z1.bmp", "А.bmp", "а.bmp",
                                             "Б.bmp", "п.bmp", "Р.bmp", "я.bmp",  "Ё.bmp", "ё.bmp"};
    // The files are created in reverse order, so that a listing that merely follows creation order
    // fails.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        touch(*it);
    EXPECT_EQ(listBatchFiles(m_folder), sorted);
}

TEST_F(BatchFolderTest, AFolderWithoutScansGivesNoNames)
{
    EXPECT_TRUE(listBatchFiles(m_folder).empty());
}

TEST_F(BatchFolderTest, AFolderThatCannotBeListedIsNamedInTheError)
{
    touch("plain.bmp");
    // A path that does not exist and a path to a regular file must both throw.
    for (const fs::path& folder : {m_folder / "missing", m_folder / "plain.bmp"}) {
        SCOPED_TRACE(folder.string());
        try {
            (void)listBatchFiles(folder);
            ADD_FAILURE() << "no exception";
        } catch (const fs::filesystem_error& e) {
            EXPECT_EQ(e.path1(), folder);
            EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace kvindo
