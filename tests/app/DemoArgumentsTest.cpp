// The command line of kvindo-demo.
#include "app/DemoArguments.h"

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

// Each case gives the arguments and the expected target, scanner options in order, and help flag;
// none may yield an error. "--" ends the options, so "-odd name.bmp" is the target. The value is
// split at the first '=', so "/tmp/a=b.ppm" stays whole. Both "--scanner-option X" and
// "--scanner-option=X" are read. An empty value is kept.
TEST(DemoArguments, ReadsTargetHelpAndScannerOptions)
{
    using Options = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        QStringList arguments;
        QString target;
        Options scannerOptions;
        bool help = false;
    };
    const std::vector<Case> cases = {
        {{}, {}, {}},
        {{"scans"}, "scans", {}},
        {{"--", "-odd name.bmp"}, "-odd name.bmp", {}},
        {{"-h"}, {}, {}, true},
        {{"--scanner-option", "filename=/tmp/a=b.ppm", "--scanner-option=mode=Gray", "scans"},
         "scans",
         {{"filename", "/tmp/a=b.ppm"}, {"mode", "Gray"}}},
        {{"--scanner-option", "source="}, {}, {{"source", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const DemoArguments parsed = parseDemoArguments(c.arguments);
        EXPECT_EQ(parsed.error, QString());
        EXPECT_EQ(parsed.target, c.target);
        EXPECT_EQ(parsed.scannerOptions, c.scannerOptions);
        EXPECT_EQ(parsed.help, c.help);
    }
}

// The messages are compared exactly. A missing pair, an empty name and a pair with no '=' all give
// one message, and a second positional argument is refused by naming it.
TEST(DemoArguments, RefusesWhatItCannotRun)
{
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"a", "b"}, "one file or folder at most, not also 'b'"},
        {{"--scanner-option"}, "--scanner-option needs NAME=VALUE"},
        {{"--scanner-option", "=3"}, "--scanner-option needs NAME=VALUE"},
        {{"--scanner-option=resolution"}, "--scanner-option needs NAME=VALUE"},
    };
    for (const auto& [arguments, error] : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(parseDemoArguments(arguments).error, error);
    }
}

} // namespace
} // namespace kvindo::app
