#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

struct ValidCase {
    std::vector<std::string> args;
    Command command;
    bool json;
    bool display;
    std::optional<std::string> marked;
    std::vector<std::string> images;
};

TEST(ParseCommandLine, AcceptsTheDocumentedForms)
{
    const ValidCase cases[] = {
        {{"--help"}, Command::Help, false, false, {}, {}},
        {{"-h"}, Command::Help, false, false, {}, {}},
        {{"--version"}, Command::Version, false, false, {}, {}},
        {{"analyze", "--help", "--bogus"}, Command::Help, false, false, {}, {}},
        {{"analyze", "a.bmp"}, Command::Analyze, false, false, {}, {"a.bmp"}},
        {{"analyze", "a.bmp", "--json", "b.png"}, Command::Analyze, true, false, {}, {"a.bmp", "b.png"}},
        {{"analyze", "--display", "a.bmp"}, Command::Analyze, false, true, {}, {"a.bmp"}},
        // --marked implies display mode, in both spellings.
        {{"analyze", "--marked", "out.png", "a.bmp"}, Command::Analyze, false, true, "out.png", {"a.bmp"}},
        {{"analyze", "--marked=out", "a.bmp", "b.bmp"}, Command::Analyze, false, true, "out", {"a.bmp", "b.bmp"}},
        // After "--" everything is a file, and a lone "-" is a file too.
        {{"analyze", "--", "--json", "-"}, Command::Analyze, false, false, {}, {"--json", "-"}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.command, c.command);
        if (line.command != Command::Analyze)
            continue;
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(line.display, c.display);
        EXPECT_EQ(line.marked.value_or("").string(), c.marked.value_or(""));
        std::vector<std::string> images;
        for (const auto& image : line.images)
            images.push_back(image.string());
        EXPECT_EQ(images, c.images);
    }
}

struct BatchCase {
    std::vector<std::string> args;
    std::string folder;
    bool json = false;
    bool rename = false;
    int jobs = 0;
    std::optional<std::string> report = {};
    std::optional<std::string> totals = {};
};

TEST(ParseCommandLine, AcceptsTheBatchForms)
{
    const BatchCase cases[] = {
        {{"batch", "scans"}, "scans"},
        {{"batch", "--rename", "scans/", "--json"}, "scans/", true, true},
        {{"batch", "--jobs", "2", "scans"}, "scans", false, false, 2},
        {{"batch", "scans", "--jobs=256"}, "scans", false, false, 256},
        {{"batch", "--report", "r.html", "--totals=t.html", "scans"}, "scans", false, false, 0, "r.html", "t.html"},
        // The folder may look like an option after "--".
        {{"batch", "--jobs=1", "--", "--rename"}, "--rename", false, false, 1},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.command, Command::Batch);
        EXPECT_EQ(line.folder.string(), c.folder);
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(line.rename, c.rename);
        EXPECT_EQ(line.jobs, c.jobs);
        EXPECT_EQ(line.report.value_or("").string(), c.report.value_or(""));
        EXPECT_EQ(line.totals.value_or("").string(), c.totals.value_or(""));
        EXPECT_TRUE(line.images.empty());
    }
    EXPECT_EQ(parseCommandLine(std::vector<std::string>{"batch", "-h", "--jobs=x"}).command, Command::Help);
}

TEST(ParseCommandLine, RejectsWhatCannotRunWithAReason)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no command"},
        {{"analyse", "a.bmp"}, "unknown command \"analyse\""},
        {{"analyze"}, "no image files"},
        {{"analyze", "--json"}, "no image files"},
        {{"analyze", "--jsn", "a.bmp"}, "unknown option \"--jsn\""},
        {{"analyze", "a.bmp", "--marked"}, "--marked needs"},
        {{"analyze", "--marked=", "a.bmp"}, "--marked needs"},
        {{"analyze", "--marked", "x.png", "--marked", "y.png", "a.bmp"}, "more than once"},
        // Each command takes its own options only.
        {{"analyze", "--rename", "a.bmp"}, "unknown option \"--rename\""},
        {{"batch", "--display", "scans"}, "unknown option \"--display\""},
        {{"batch"}, "no folder given"},
        {{"batch", "--json"}, "no folder given"},
        {{"batch", "one", "two"}, "\"two\" is one too many"},
        {{"batch", "scans", "--jobs"}, "--jobs needs a whole number"},
        {{"batch", "scans", "--jobs="}, "--jobs needs a whole number"},
        {{"batch", "scans", "--report"}, "--report needs a file"},
        {{"batch", "scans", "--totals="}, "--totals needs a file"},
        {{"batch", "scans", "--report", "a", "--report=b"}, "--report given more than once"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        try {
            (void)parseCommandLine(args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST(ParseCommandLine, JobsMustBeAWholeNumberInRange)
{
    for (const std::string value : {"0", "-1", "+2", "1.5", "2x", " 2", "two", "257", "99999999999999999999"}) {
        SCOPED_TRACE(value);
        try {
            (void)parseCommandLine(std::vector<std::string>{"batch", "--jobs", value, "scans"});
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), "--jobs needs a whole number from 1 to 256, not \"" + value + "\"");
        }
    }
}

} // namespace
} // namespace kvindo::cli
