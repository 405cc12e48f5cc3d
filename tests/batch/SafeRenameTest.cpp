#include "batch/SafeRename.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kvindo {
namespace {

namespace fs = std::filesystem;

TEST(NewBaseName, CodesResolutionSideFaceValueAndZone1)
{
    struct Case {
        AnalisysResult result;
        std::string base;
    };
    const std::vector<Case> cases = {
        {{"1234567", "1234567", 100, 0, 300}, "Note-300-1-1-0100-ХХ1234567"},
        {{"7654321", "7654320", 1000, 1, 90}, "Note-090-1-0-1000-ХХ7654321"},
        {{"#######", "#######", -1, 0, 0}, "Note-000-1-1--0001-ХХ#######"},
        {{"12*4567", "", 50, 0, 1200}, "Note-1200-1-1-0050-ХХ12*4567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(newBaseName(c.result), c.base);
    }
}

void write(const fs::path& file, const std::string& content) { std::ofstream(file) << content; }

// Every entry of the folder with the file's content ("<link>" for a link).
std::map<std::string, std::string> entries(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            found[name] = "<link>";
            continue;
        }
        std::ifstream in(entry.path());
        found[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return found;
}

class SafeRenameTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& content) { kvindo::write(m_folder / name, content); }
    std::map<std::string, std::string> entries() const { return kvindo::entries(m_folder); }

    test::TempDir m_dir;
    const fs::path m_folder = m_dir.path();
};

TEST_F(SafeRenameTest, TakenNamesGrowUnderscoreZeroChains)
{
    write("a.bmp", "a");
    write("b.bmp", "b");
    write("c.bmp", "c");
    // Taken before: a file, and a dangling link, which takes a name too.
    write("N_0_0_0.bmp", "kept");
    fs::create_symlink("missing", m_folder / "N_0_0_0_0.bmp");
    for (const auto& [old, expected] : std::vector<std::pair<std::string, std::string>>{
             {"a.bmp", "N.bmp"}, {"b.bmp", "N_0.bmp"}, {"c.bmp", "N_0_0.bmp"}}) {
        const RenameOutcome outcome = renameToFreeName(m_folder, old, "N");
        EXPECT_EQ(outcome.name, expected);
        EXPECT_FALSE(outcome.error) << outcome.error.message();
    }
    write("d.bmp", "d");
    EXPECT_EQ(renameToFreeName(m_folder, "d.bmp", "N").name, "N_0_0_0_0_0.bmp");
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"N.bmp", "a"},
                                                             {"N_0.bmp", "b"},
                                                             {"N_0_0.bmp", "c"},
                                                             {"N_0_0_0.bmp", "kept"},
                                                             {"N_0_0_0_0.bmp", "<link>"},
                                                             {"N_0_0_0_0_0.bmp", "d"}}));
}

TEST_F(SafeRenameTest, AFileAlreadyUnderItsNewNameMovesToTheNextOne)
{
    write("Note-300-1-1-0100-ХХ1234567.bmp", "scan");
    const RenameOutcome outcome = renameToFreeName(m_folder, "Note-300-1-1-0100-ХХ1234567.bmp",
                                                   "Note-300-1-1-0100-ХХ1234567");
    EXPECT_EQ(outcome.name, "Note-300-1-1-0100-ХХ1234567_0.bmp");
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"Note-300-1-1-0100-ХХ1234567_0.bmp", "scan"}}));
}

TEST_F(SafeRenameTest, NamesWithStarAndHashAreRenamed)
{
    write("Note-000-1-1--0001-ХХ#######.bmp", "back");
    write("a*b#.bmp", "front");
    EXPECT_EQ(renameToFreeName(m_folder, "Note-000-1-1--0001-ХХ#######.bmp", "x#").name, "x#.bmp");
    EXPECT_EQ(renameToFreeName(m_folder, "a*b#.bmp", "Note-300-1-1-0100-ХХ12*4567").name,
              "Note-300-1-1-0100-ХХ12*4567.bmp");
    EXPECT_EQ(entries(),
              (std::map<std::string, std::string>{{"x#.bmp", "back"}, {"Note-300-1-1-0100-ХХ12*4567.bmp", "front"}}));
}

TEST_F(SafeRenameTest, AFileThatTakesTheNameAfterTheCheckIsNeverReplaced)
{
    // The hook runs between the check and the rename; each intrusion takes
    // the name just found free.
    for (const int intrusions : {1, 2}) {
        SCOPED_TRACE(intrusions);
        const fs::path folder = m_folder / std::to_string(intrusions);
        fs::create_directory(folder);
        kvindo::write(folder / "scan.bmp", "scan");
        int calls = 0;
        const RenameOutcome outcome = renameToFreeName(folder, "scan.bmp", "N", [&](const fs::path& target) {
            if (calls++ < intrusions)
                kvindo::write(target, "intruder " + std::to_string(calls));
        });
        EXPECT_FALSE(outcome.error) << outcome.error.message();
        std::map<std::string, std::string> expected = {{"N.bmp", "intruder 1"}};
        if (intrusions == 1) {
            EXPECT_EQ(outcome.name, "N_0.bmp");
            expected["N_0.bmp"] = "scan";
        } else {
            EXPECT_EQ(outcome.name, "N_0_0.bmp");
            expected["N_0.bmp"] = "intruder 2";
            expected["N_0_0.bmp"] = "scan";
        }
        EXPECT_EQ(calls, intrusions + 1);
        EXPECT_EQ(kvindo::entries(folder), expected);
    }
}

TEST_F(SafeRenameTest, AFailureLeavesTheFileAndIsReturned)
{
    write("scan.bmp", "scan");
    write("plain", "not a folder");
    struct Case {
        const char* what;
        fs::path folder;
        std::string oldName;
        std::errc error;
    };
    const std::vector<Case> cases = {
        {"source missing", m_folder, "gone.bmp", std::errc::no_such_file_or_directory},
        {"folder is a file", m_folder / "plain", "scan.bmp", std::errc::not_a_directory},
        {"folder missing", m_folder / "missing", "scan.bmp", std::errc::no_such_file_or_directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RenameOutcome outcome = renameToFreeName(c.folder, c.oldName, "N");
        EXPECT_EQ(outcome.name, c.oldName);
        EXPECT_EQ(outcome.error, c.error) << outcome.error.message();
    }
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"scan.bmp", "scan"}, {"plain", "not a folder"}}));
}

} // namespace
} // namespace kvindo
