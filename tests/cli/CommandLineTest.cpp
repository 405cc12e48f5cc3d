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

} // namespace
} // namespace kvindo::cli
