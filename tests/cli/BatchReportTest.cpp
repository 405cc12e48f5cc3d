// The batch command's records for cases a drawn scan does not produce:
// readings with digits, long and Cyrillic names, failed renames, and the
// progress line's text.
#include "cli/BatchReport.h"
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

BatchFileResult readFile(const std::string& name, FileMarks marks = {true, false, true})
{
    BatchFileResult file;
    file.name = name;
    file.result = {"4725318", "47253*8", 1000, 1, 300};
    file.marks = marks;
    return file;
}

std::string plainLine(const PlainBatchLines& lines, const BatchFileResult& file)
{
    std::ostringstream out;
    lines.writeFile(out, file);
    return out.str();
}

TEST(PlainBatchLines, ColumnsAlignOnCharactersNotBytes)
{
    const std::string cyrillic = "Note-300-1-1-1000-АБ4725318.bmp"; // 31 characters, 33 bytes
    const std::string longName(70, 'n');
    const PlainBatchLines lines({"a.bmp", cyrillic, longName}, false);
    EXPECT_EQ(plainLine(lines, readFile(cyrillic)),
              cyrillic + "  4725318  47253*8  1000  zone1 yes  zone2 no   value yes\n");
    EXPECT_EQ(plainLine(lines, readFile("a.bmp", {false, true, false})),
              "a.bmp" + std::string(26, ' ') + "  4725318  47253*8  1000  zone1 no   zone2 yes  value no\n");
    // A name beyond the column's limit shifts its own line only.
    EXPECT_EQ(plainLine(lines, readFile(longName)), longName + "  4725318  47253*8  1000  zone1 yes  zone2 no   value yes\n");
}

TEST(BatchReport, AFailedRenameIsShownOnBothStreams)
{
    BatchFileResult file = readFile("a.bmp", {});
    file.renameError = "scans/a.bmp: cannot rename: Read-only file system";
    EXPECT_EQ(plainLine(PlainBatchLines({"a.bmp"}, true), file), "a.bmp  4725318  47253*8  1000  not renamed\n");
    // The reason, however the batch core words it, follows the new name once.
    for (const std::string error : {"scans/a.bmp: cannot rename: Read-only file system", "Read-only file system"}) {
        SCOPED_TRACE(error);
        file.renameError = error;
        std::ostringstream err;
        writeBatchFileErrors(err, "scans", file);
        EXPECT_EQ(err.str(),
                  "kvindo: scans/a.bmp: cannot rename to Note-300-1-0-1000-ХХ4725318.bmp: Read-only file system\n");
    }

    std::ostringstream json;
    file.renamedTo = "Note-300-1-0-1000-ХХ4725318.bmp";
    writeJsonBatchFile(json, "scans", file);
    EXPECT_EQ(json.str(), "{\"file\":\"scans/a.bmp\",\"zone1\":\"4725318\",\"zone2\":\"47253*8\",\"denomination\":1000,"
                          "\"upside_down\":1,\"resolution\":300,\"zone1_right\":false,\"zone2_right\":false,"
                          "\"denomination_right\":false,\"renamed_to\":\"scans/Note-300-1-0-1000-ХХ4725318.bmp\"}\n");
}

TEST(BatchReport, TheFailureReasonDropsTheFileNameOnce)
{
    const std::pair<std::string, std::string> cases[] = {
        {"scans/a.bmp: file not found", "file not found"},
        {"a.bmp: analysis failed: bad size", "analysis failed: bad size"},
        {"out of memory", "out of memory"},
        {"scans/b.bmp: file not found", "scans/b.bmp: file not found"}, // another file's name stays
    };
    for (const auto& [error, reason] : cases) {
        SCOPED_TRACE(error);
        BatchFileResult file;
        file.name = "a.bmp";
        file.error = error;
        EXPECT_EQ(failureReason("scans", file), reason);
        std::ostringstream err;
        writeBatchFileErrors(err, "scans", file);
        EXPECT_EQ(err.str(), "kvindo: scans/a.bmp: " + reason + "\n");
    }
}

TEST(ProgressBar, ShowsDoneOfTotalRateAndTimeLeft)
{
    const struct {
        int done;
        int total;
        double seconds;
        std::string text;
    } cases[] = {
        {0, 300, 0.5, "[....................]  0/300"},
        {150, 300, 4, "[##########..........]  150/300  37.5 files/s  0:04 left"},
        {299, 300, 299, "[###################.]  299/300  1.0 files/s  0:01 left"},
        {1, 7201, 1, "[....................]  1/7201  1.0 files/s  2:00:00 left"},
        {0, 0, 0, "[####################]  0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ProgressBar::text(c.done, c.total, c.seconds), c.text);
    }
}

} // namespace
} // namespace kvindo::cli
