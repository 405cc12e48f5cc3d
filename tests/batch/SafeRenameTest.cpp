/*
 * Tests the renaming step of a batch. newBaseName and refinedBaseName build a scan's base name
 * from its readings. renameToFreeName moves a file in a folder to that base plus an extension,
 * adding "_0" suffixes while a name is taken. The file-system cases run in a fresh temporary
 * folder per test and write small files whose content identifies them, then compare the folder's
 * full listing, so any overwritten, lost or extra entry fails. A RenameOutcome carries the status,
 * the name the file ends under and an error code.
 */
#include "batch/SafeRename.h"
#include "batch/ShownReadings.h"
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

// The expected names fix the coding: the resolution takes at least three digits (90 gives "090",
// 1200 stays "1200") and the face value four with its sign (-1 gives "-0001"). "ХХ" stands in the
// series place, and zone 1 is copied as read, '#' and '*' included, even where zone 2 differs or
// is empty.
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

// The read series replaces "ХХ" only when both letters are known; one unsure letter, two, or an
// empty series all fall back to "ХХ".
TEST(RefinedBaseName, WritesTheSeriesReadWhereBothLettersAre)
{
    const AnalisysResult faithful{"3007125", "3007125", 500, 0, 300};
    const struct {
        const char* series;
        const char* base;
    } cases[] = {
        {"ЭГ", "Note-300-1-1-0500-ЭГ3007125"},
        {"Э*", "Note-300-1-1-0500-ХХ3007125"},
        {"**", "Note-300-1-1-0500-ХХ3007125"},
        {"", "Note-300-1-1-0500-ХХ3007125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.series);
        RefinedReading refined;
        refined.front = true;
        refined.serial = "3007125";
        refined.series = c.series;
        refined.denomination = 500;
        refined.resolution = 300;
        EXPECT_EQ(refinedBaseName(faithful, refined), c.base);
    }
}

// Creates or truncates the file; the temporary stream is closed, and its content flushed, at the
// end of the statement.
void write(const fs::path& file, const std::string& content) { std::ofstream(file) << content; }

// Every entry of the folder with the file's content ("<link>" for a link).
std::map<std::string, std::string> entries(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The link is recorded before anything is opened, so a dangling link is still listed
        // instead of being read through as an empty file.
        if (entry.is_symlink()) {
            found[name] = "<link>";
            continue;
        }
        std::ifstream in(entry.path());
        found[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return found;
}

// Gives each test its own temporary folder, on which write and entries work. m_folder is
// initialised from m_dir, so m_dir must stay declared before it.
class SafeRenameTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& content) { kvindo::write(m_folder / name, content); }
    std::map<std::string, std::string> entries() const { return kvindo::entries(m_folder); }

    test::TempDir m_dir;
    const fs::path m_folder = m_dir.path();
};

// Each rename tries the bare base, then one more "_0" per taken name: a, b and c take N, N_0 and
// N_0_0. d then passes the kept file and the dangling link and ends at N_0_0_0_0_0, while the
// files already there keep their content.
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

// A file already named as the base plus ".bmp", with any number of "_0" suffixes, reports
// AlreadyNamed and stays put. One other character, such as "_1", a trailing "_", an extra digit or
// an upper-case extension, makes it an ordinary rename to the bare base.
TEST_F(SafeRenameTest, AFileAlreadyUnderItsNewNameKeepsIt)
{
    const std::string base = "Note-300-1-1-0100-ХХ1234567";
    const struct {
        std::string oldName;
        RenameStatus status;
        std::string name;
    } cases[] = {
        {base + ".bmp", RenameStatus::AlreadyNamed, base + ".bmp"},
        {base + "_0.bmp", RenameStatus::AlreadyNamed, base + "_0.bmp"},
        {base + "_0_0.bmp", RenameStatus::AlreadyNamed, base + "_0_0.bmp"},
        // Not the new name nor a "_0" chain of it: renamed as any other file.
        {base + "_1.bmp", RenameStatus::Renamed, base + ".bmp"},
        {base + "_0_.bmp", RenameStatus::Renamed, base + ".bmp"},
        {base + ".BMP", RenameStatus::Renamed, base + ".bmp"},
        {base + "1.bmp", RenameStatus::Renamed, base + ".bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldName);
        // Empties the folder so each case starts alone and the bare base is free.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            fs::remove(entry.path());
        write(c.oldName, "scan");
        const RenameOutcome outcome = renameToFreeName(m_folder, c.oldName, base);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.name, c.name);
        EXPECT_FALSE(outcome.error) << outcome.error.message();
        EXPECT_EQ(entries(), (std::map<std::string, std::string>{{c.name, "scan"}}));
    }
}

// The rename must be idempotent. On the first pass N.bmp is AlreadyNamed, so a, b and c go to N_0,
// N_0_0 and N_0_0_0. On the second pass every resulting name is recognised as already named and
// nothing moves.
TEST_F(SafeRenameTest, ASecondRunOverRenamedFilesChangesNothing)
{
    // Three scans read alike, and one that already has the first's new name.
    for (const char* name : {"a.bmp", "b.bmp", "N.bmp", "c.bmp"})
        write(name, name);
    for (const char* name : {"a.bmp", "b.bmp", "N.bmp", "c.bmp"})
        (void)renameToFreeName(m_folder, name, "N");
    const std::map<std::string, std::string> afterFirst = entries();
    EXPECT_EQ(afterFirst, (std::map<std::string, std::string>{
                              {"N.bmp", "N.bmp"}, {"N_0.bmp", "a.bmp"}, {"N_0_0.bmp", "b.bmp"}, {"N_0_0_0.bmp", "c.bmp"}}));
    for (const auto& [name, content] : afterFirst) {
        const RenameOutcome outcome = renameToFreeName(m_folder, name, "N");
        EXPECT_EQ(outcome.status, RenameStatus::AlreadyNamed) << name;
        EXPECT_EQ(outcome.name, name);
    }
    EXPECT_EQ(entries(), afterFirst);
}

// A '#' in either the old or the new name does not block a rename. A '*' in the new base, a digit
// not read, leaves the file under its old name with status UnreadDigit and no error.
TEST_F(SafeRenameTest, AnUnreadDigitKeepsTheNameAndHashesAreRenamed)
{
    write("Note-000-1-1--0001-ХХ#######.bmp", "back");
    write("a#b.bmp", "front");
    const RenameOutcome hashes = renameToFreeName(m_folder, "Note-000-1-1--0001-ХХ#######.bmp", "x#");
    EXPECT_EQ(hashes.status, RenameStatus::Renamed);
    EXPECT_EQ(hashes.name, "x#.bmp");
    const RenameOutcome star = renameToFreeName(m_folder, "a#b.bmp", "Note-300-1-1-0100-ХХ12*4567");
    EXPECT_EQ(star.status, RenameStatus::UnreadDigit);
    EXPECT_EQ(star.name, "a#b.bmp");
    EXPECT_FALSE(star.error);
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"x#.bmp", "back"}, {"a#b.bmp", "front"}}));
}

// Only ".bmp" is lower-cased, so "scan.BMP" gives ".bmp"; other extensions keep their case, only
// the last dot counts, and a name without one gets none. A taken N.bmp does not block N.png,
// because freeness is checked with the extension.
TEST_F(SafeRenameTest, OtherImageFilesKeepTheirExtension)
{
    const struct {
        const char* oldName;
        const char* extension;
    } cases[] = {{"scan.bmp", ".bmp"}, {"scan.BMP", ".bmp"}, {"scan.png", ".png"}, {"scan.JPG", ".JPG"},
                 {"scan.tar.TIFF", ".TIFF"}, {"scan", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldName);
        EXPECT_EQ(renamedExtension(c.oldName), c.extension);
    }
    write("scan.png", "png");
    write("N.bmp", "bmp");
    EXPECT_EQ(renameToFreeName(m_folder, "scan.png", "N").name, "N.png");
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"N.png", "png"}, {"N.bmp", "bmp"}}));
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
        // The hook receives each target before the rename is tried, and post-increment makes the
        // first intruder write "intruder 1". With two intrusions, N.bmp and then N_0.bmp are taken
        // in turn, and the scan lands on N_0_0.bmp without replacing either.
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
        // One hook call per attempt: each intrusion forces one more attempt, and the last one
        // succeeds.
        EXPECT_EQ(calls, intrusions + 1);
        EXPECT_EQ(kvindo::entries(folder), expected);
    }
}

// Covers a missing source, a folder path that names a file, and a missing folder. Each returns
// Failed with the old name, and the error compares equal to the matching std::errc condition. The
// final listing shows neither file moved.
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
        EXPECT_EQ(outcome.status, RenameStatus::Failed);
        EXPECT_EQ(outcome.name, c.oldName);
        EXPECT_EQ(outcome.error, c.error) << outcome.error.message();
    }
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{{"scan.bmp", "scan"}, {"plain", "not a folder"}}));
}

} // namespace
} // namespace kvindo
