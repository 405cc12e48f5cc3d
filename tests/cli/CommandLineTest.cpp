/*
 * Tests parseCommandLine on its own, without running any command. Tables of argument lists are
 * checked in two ways. Accepted forms must yield the expected fields of the CommandLine for
 * analyze, batch, scan and totals. Rejected forms must throw UsageError with a message that
 * contains the given reason. The parser turns argument strings into one CommandLine, or into that
 * exception.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

// Expected fields for the help, version and analyze forms. An unset marked stands for no --marked.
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
    // The cases cover: --help after analyze winning even over an unknown option, options mixed in
    // among file names, and --marked, with a space or with =, implying display.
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
        // Help and Version carry no analyze fields worth checking.
        if (line.command != Command::Analyze)
            continue;
        EXPECT_EQ(line.json, c.json);
        EXPECT_EQ(line.display, c.display);
        // An absent path and an absent expectation both compare as the empty string.
        EXPECT_EQ(line.marked.value_or("").string(), c.marked.value_or(""));
        std::vector<std::string> images;
        for (const auto& image : line.images)
            images.push_back(image.string());
        EXPECT_EQ(images, c.images);
    }
}

// The defaults are the fields a plain "batch scans" gives: refine on, jobs 0 when --jobs is not
// given, and no report or totals file.
struct BatchCase {
    std::vector<std::string> args;
    std::string folder;
    bool json = false;
    bool rename = false;
    int jobs = 0;
    std::optional<std::string> report = {};
    std::optional<std::string> totals = {};
    bool refine = true;
    bool allImages = false;
};

TEST(ParseCommandLine, AcceptsTheBatchForms)
{
    // Two cases show that --faithful turns refine off whichever order it comes in with --refine.
    // The cases also accept 256 jobs, the upper bound.
    const BatchCase cases[] = {
        {{"batch", "scans"}, "scans"},
        {{"batch", "--rename", "scans/", "--json"}, "scans/", true, true},
        {{"batch", "--jobs", "2", "scans"}, "scans", false, false, 2},
        {{"batch", "scans", "--jobs=256"}, "scans", false, false, 256},
        {{"batch", "--report", "r.html", "--totals=t.html", "scans"}, "scans", false, false, 0, "r.html", "t.html"},
        {{"batch", "--refine", "scans", "--json"}, "scans", true, false, 0, {}, {}, true},
        {{"batch", "--rename", "--faithful", "--jobs=2", "scans"}, "scans", false, true, 2, {}, {}, false},
        {{"batch", "--faithful", "--refine", "scans"}, "scans", false, false, 0, {}, {}, false},
        {{"batch", "scans", "--all-images"}, "scans", false, false, 0, {}, {}, true, true},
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
        EXPECT_EQ(line.refine, c.refine);
        EXPECT_EQ(line.allImages, c.allImages);
        // Batch takes a folder, never a list of images.
        EXPECT_TRUE(line.images.empty());
    }
    // -h wins even over an invalid --jobs value that follows it.
    EXPECT_EQ(parseCommandLine(std::vector<std::string>{"batch", "-h", "--jobs=x"}).command, Command::Help);
}

TEST(ParseCommandLine, AcceptsTheScanForms)
{
    using Options = std::vector<std::pair<std::string, std::string>>;
    const CommandLine plain = parseCommandLine(std::vector<std::string>{"scan"});
    EXPECT_EQ(plain.command, Command::Scan);
    // A plain scan sets no optional field and no device option.
    EXPECT_FALSE(plain.list || plain.json || plain.device || plain.resolution || plain.mode || plain.save);
    EXPECT_TRUE(plain.deviceOptions.empty());

    // This case shows that "Grey" is accepted for gray, that --option splits at the first '='
    // only, that "string=" keeps an empty value, and that an upper-case .PNG is accepted for
    // --save.
    const CommandLine full = parseCommandLine(std::vector<std::string>{
        "scan", "--device", "pnm:0", "--resolution=300", "--mode", "Grey", "--option", "filename=a b.ppm",
        "--option=source=Automatic Document Feeder", "--option", "string=", "--save", "KEPT.PNG", "--json"});
    EXPECT_EQ(full.command, Command::Scan);
    EXPECT_TRUE(full.json);
    EXPECT_EQ(full.device, "pnm:0");
    EXPECT_EQ(full.resolution, 300);
    EXPECT_EQ(full.mode, scanner::ColourMode::Gray);
    // In the order given, a value may hold "=" and blanks or be empty.
    EXPECT_EQ(full.deviceOptions,
              (Options{{"filename", "a b.ppm"}, {"source", "Automatic Document Feeder"}, {"string", ""}}));
    EXPECT_EQ(full.save.value_or("").string(), "KEPT.PNG");

    // The spelling "colour" maps to Color.
    EXPECT_EQ(parseCommandLine(std::vector<std::string>{"scan", "--mode=colour"}).mode, scanner::ColourMode::Color);
    const CommandLine list = parseCommandLine(std::vector<std::string>{"scan", "--json", "--list"});
    EXPECT_TRUE(list.list);
    EXPECT_TRUE(list.json);
}

TEST(ParseCommandLine, RejectsWhatCannotRunWithAReason)
{
    // Each pair holds an argument list and a piece of the expected message. Among the rules shown:
    // "analyse" is not a command, an empty --marked= counts as missing, resolution runs from 1 to
    // 12800, an option name may not be empty, the --save extension is checked before any scan,
    // --list allows only --json, --files-from replaces the images or folder, -0 needs
    // --files-from, and totals needs at least one input.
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
        {{"scan", "pnm:0"}, "scan takes options only, not \"pnm:0\""},
        {{"scan", "--display"}, "unknown option \"--display\""},
        {{"analyze", "--list", "a.bmp"}, "unknown option \"--list\""},
        {{"scan", "--device"}, "--device needs a device name"},
        {{"scan", "--device", "a", "--device=b"}, "--device given more than once"},
        {{"scan", "--resolution", "0"}, "--resolution needs a whole number from 1 to 12800, not \"0\""},
        {{"scan", "--resolution", "150dpi"}, "--resolution needs a whole number"},
        {{"scan", "--mode", "lineart"}, "--mode needs gray or color, not \"lineart\""},
        {{"scan", "--mode", "gray", "--mode", "color"}, "--mode given more than once"},
        {{"scan", "--option", "hand-scanner"}, "--option needs NAME=VALUE, not \"hand-scanner\""},
        {{"scan", "--option", "=true"}, "--option needs NAME=VALUE"},
        {{"scan", "--option"}, "--option needs NAME=VALUE"},
        // Refused before a scan that could not be kept.
        {{"scan", "--save", "kept.jpg"}, "--save kept.jpg: the scan is kept as a .bmp or .png file"},
        {{"scan", "--save", "kept"}, "the scan is kept as a .bmp or .png file"},
        {{"scan", "--list", "--device", "pnm:0"}, "--list takes no other option than --json"},
        {{"scan", "--save", "k.png", "--list"}, "--list takes no other option"},
        {{"analyze", "--files-from", "list", "a.bmp"}, "--files-from takes the place of the image files"},
        {{"batch", "--files-from=list", "scans"}, "--files-from takes the place of the folder"},
        {{"batch", "-0", "scans"}, "-0 goes with --files-from"},
        {{"analyze", "--files-from"}, "--files-from needs a file"},
        {{"batch", "--files-from", "a", "--files-from", "b"}, "--files-from given more than once"},
        {{"scan", "--files-from", "list"}, "unknown option \"--files-from\""},
        {{"totals"}, "no kvindo batch --json output given"},
        {{"totals", "--jobs", "2", "a.json"}, "unknown option \"--jobs\""},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        // A successful parse counts as a failure. Only UsageError is caught, so any other
        // exception also fails the test.
        try {
            (void)parseCommandLine(args);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            // The reason is matched as a substring, so the full message may say more.
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

TEST(ParseCommandLine, TakesAListOfFilesAndTheTotalsToAddUp)
{
    // "-" as the list source is kept as the path "-", and no folder is set.
    const std::vector<std::string> fromStandardInput = {"batch", "--json", "-0", "--files-from", "-"};
    const CommandLine batch = parseCommandLine(fromStandardInput);
    EXPECT_EQ(batch.command, Command::Batch);
    EXPECT_EQ(batch.filesFrom, std::filesystem::path("-"));
    EXPECT_TRUE(batch.nulSeparated);
    EXPECT_TRUE(batch.folder.empty());

    const std::vector<std::string> fromFile = {"analyze", "--files-from=list.txt", "--jobs", "2"};
    const CommandLine analyze = parseCommandLine(fromFile);
    EXPECT_EQ(analyze.filesFrom, std::filesystem::path("list.txt"));
    EXPECT_FALSE(analyze.nulSeparated);
    EXPECT_TRUE(analyze.images.empty());

    // --json may come between the inputs, and the inputs keep their order, with "-" kept as a
    // path.
    const std::vector<std::string> totalsArgs = {"totals", "a.json", "--json", "-"};
    const CommandLine totals = parseCommandLine(totalsArgs);
    EXPECT_EQ(totals.command, Command::Totals);
    EXPECT_TRUE(totals.json);
    EXPECT_EQ(totals.totalsInputs, (std::vector<std::filesystem::path>{"a.json", "-"}));
}

TEST(ParseCommandLine, JobsMustBeAWholeNumberInRange)
{
    // Rejected values include zero, signed and fractional numbers, trailing letters, a leading
    // blank, a word, 257 (above the maximum) and a value too large for any integer. All of them
    // get the same exact message quoting the value, so an overflow is reported like any other bad
    // value.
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
