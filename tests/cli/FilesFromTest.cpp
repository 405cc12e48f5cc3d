// Runs over lists of files (--files-from), split into shards whose totals
// `kvindo totals` adds up.
#include "CliRun.h"
#include "IoTestSupport.h"
#include "cli/FileList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(FileList, TakesEveryPathAsItStands)
{
    struct Case {
        std::string text;
        bool nulSeparated;
        std::vector<fs::path> paths;
    };
    const Case cases[] = {
        {"a b.bmp\n\nпапка/Купюра.bmp\n", false, {"a b.bmp", "папка/Купюра.bmp"}},
        {"last line without an end", false, {"last line without an end"}},
        {"new\nline.bmp\0\0 lead.bmp\0"s, true, {"new\nline.bmp", " lead.bmp"}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(readFileList(in, c.nulSeparated), c.paths);
    }
    std::istringstream unused;
    try {
        (void)readFileList("/nonexistent/list.txt", false, unused);
        ADD_FAILURE() << "read a list that is not there";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "/nonexistent/list.txt: cannot read the file list: No such file or directory");
    }
}

std::string lastLine(const std::string& text)
{
    const std::size_t end = text.find_last_not_of('\n');
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Scans in folders whose names hold a space, a line break and Cyrillic
// letters, read as one run and as two shards, one listed in a file and one
// NUL-separated on the standard input: the shards' totals add up to the
// whole run's. A drawn scan has no numbers, so the names of backs (side 0)
// score right, a front's wrong, and a name outside the template is not
// scored.
TEST(FilesFrom, ShardsAddUpToTheWholeRun)
{
    const test::TempDir dir;
    const std::vector<fs::path> scans = {
        test::writeScan(dir, "с пробелом/Note-150-0-1-0010-АБ1234567.bmp"),
        test::writeScan(dir, "new\nline/Note-150-1-1-0050-ВГ7654321.bmp", 150, -6),
        test::writeScan(dir, "Купюра.bmp", 160, 2),
        test::writeScan(dir, "b/Note-160-0-1-0100-ДЕ1111111.bmp", 160, 3),
    };
    std::string all;
    for (const fs::path& scan : scans)
        all += scan.string() + '\0';
    std::ofstream(dir.file("shard1.txt")) << scans[0].string() << '\n' << scans[2].string() << '\n';
    const std::string shard2 = scans[1].string() + '\0' + scans[3].string() + '\0';

    const test::Outcome whole = test::runKvindoWithInput({"batch", "--json", "-0", "--files-from", "-"}, all);
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(test::jsonLines(whole.out).size(), 5u);
    EXPECT_TRUE(test::contains(whole.out, R"("zone1":2,"zone2":2,"denomination":2,"serial":2,)")) << whole.out;
    EXPECT_TRUE(test::contains(whole.out, R"("not_scored":1}})")) << whole.out;
    const test::Outcome first = test::runKvindo({"batch", "--json", "--files-from", dir.file("shard1.txt").string()});
    ASSERT_EQ(first.status, 0) << first.err;
    const test::Outcome second =
        test::runKvindoWithInput({"batch", "--json", "--files-from=-", "-0"}, shard2);
    ASSERT_EQ(second.status, 0) << second.err;
    std::ofstream(dir.file("first.json")) << first.out;
    std::ofstream(dir.file("second.json")) << second.out;

    const test::Outcome totals =
        test::runKvindo({"totals", "--json", dir.file("first.json").string(), dir.file("second.json").string()});
    ASSERT_EQ(totals.status, 0) << totals.err;
    EXPECT_EQ(totals.out, lastLine(whole.out) + '\n');
    // The plain totals are those batch prints.
    const test::Outcome wholePlain = test::runKvindoWithInput({"batch", "-0", "--files-from", "-"}, all);
    const test::Outcome plainTotals =
        test::runKvindo({"totals", dir.file("first.json").string(), dir.file("second.json").string()});
    EXPECT_EQ(plainTotals.status, 0) << plainTotals.err;
    EXPECT_TRUE(wholePlain.out.ends_with(plainTotals.out)) << plainTotals.out;
}

TEST(FilesFrom, AMissingFileIsReportedAndTheRunGoesOn)
{
    const test::TempDir dir;
    const fs::path scan = test::writeScan(dir, "Note-150-1-1-0010-АБ1234567.bmp");
    const fs::path missing = dir.file("gone.bmp");
    const std::string list = missing.string() + '\n' + scan.string() + '\n';
    for (const std::string command : {"analyze", "batch"}) {
        SCOPED_TRACE(command);
        const test::Outcome run = test::runKvindoWithInput({command, "--json", "--files-from", "-"}, list);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(test::contains(run.err, missing.string() + ": file not found")) << run.err;
        EXPECT_TRUE(test::contains(run.out, R"("zone1":"#######")")) << run.out;
    }
    const test::Outcome noList = test::runKvindo({"analyze", "--files-from", dir.file("none.txt").string()});
    EXPECT_EQ(noList.status, 1);
    EXPECT_TRUE(test::contains(noList.err, "none.txt: cannot read the file list")) << noList.err;
}

} // namespace
} // namespace kvindo::cli
