/*
 * Turns the arguments after the program name into a CommandLine. The first argument picks the
 * command. Each later argument is then an operand, a switch shared by every command, or an option
 * passed to that command's take function, which moves the shared index past any value it uses.
 * Values are checked as they are read, and options allowed once go through setOnce. After the
 * loop, the operands are checked against the command, and every problem is thrown as UsageError.
 */
#include "cli/CommandLine.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace kvindo::cli {

namespace {

// Help is recognised both as the first argument and among a command's arguments; in the second
// case parseCommandLine throws away everything parsed so far.
bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// The value of the option `name` when args[i] is that option, given as
// "NAME VALUE" (i then moves onto the value) or "NAME=VALUE"; nothing when
// args[i] is another argument. A missing or empty value is a usage error
// saying what the option needs.
std::optional<std::string> optionValue(std::span<const std::string> args, std::size_t& i, std::string_view name,
                                       std::string_view needs)
{
    const std::string& a = args[i];
    std::optional<std::string> value;
    // For "NAME VALUE" the next argument is the value whatever it looks like, so "--jobs --json"
    // takes "--json" as the count and then fails as a number. i is moved onto the value so that
    // the caller's loop skips it. The '=' test below keeps a longer option with the same start
    // from matching: "--jobs=4" gives "4", while "--jobsx" gives nullopt.
    if (a == name) {
        if (i + 1 < args.size())
            value = args[++i];
    } else if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=') {
        value = a.substr(name.size() + 1);
    } else {
        return std::nullopt;
    }
    // Reached for a name given last with nothing after it and for "NAME=". Either way the option
    // was recognised, so this is an error and not an unknown option.
    if (!value || value->empty())
        throw UsageError(std::string(name) + " needs " + std::string(needs));
    return value;
}

// A repeat throws even when it gives the same value. --jobs, -0, --display and --option do not
// pass through here, so they may be repeated, and the last --jobs wins.
template <typename T>
void setOnce(std::optional<T>& target, std::string_view name, T value)
{
    if (target)
        throw UsageError(std::string(name) + " given more than once");
    target = std::move(value);
}

std::string wholeNumberNeeds(int max)
{
    return "a whole number from 1 to " + std::to_string(max);
}

// The value of option `name` as a whole number from 1 to max.
int parseWholeNumber(std::string_view name, const std::string& value, int max)
{
    int number = 0;
    const char* end = value.data() + value.size();
    // value is never empty here, because optionValue refuses empty values, which the front() test
    // relies on. With max 256: "4" gives 4, "4x" stops early, from_chars refuses "+4", "0" and
    // "257" are out of range, and a huge number gives result_out_of_range.
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // from_chars takes a leading minus sign; these counts never have one.
    if (value.front() == '-' || error != std::errc{} || stop != end || number < 1 || number > max)
        throw UsageError(std::string(name) + " needs " + wholeNumberNeeds(max) + ", not \"" + value + "\"");
    return number;
}

// Takes args[i] when it is --jobs.
bool takeJobsOption(CommandLine& line, std::span<const std::string> args, std::size_t& i)
{
    if (const auto value = optionValue(args, i, "--jobs", wholeNumberNeeds(MaxJobs))) {
        line.jobs = parseWholeNumber("--jobs", *value, MaxJobs);
        return true;
    }
    return false;
}

// Takes args[i] when it is --files-from or -0, which analyze and batch share.
bool takeFileListOption(CommandLine& line, std::span<const std::string> args, std::size_t& i)
{
    // -0 is a plain switch; whether it comes with --files-from is checked only once every argument
    // is read.
    if (args[i] == "-0" || args[i] == "--null") {
        line.nulSeparated = true;
        return true;
    }
    if (const auto value = optionValue(args, i, "--files-from", "a file listing the paths (- for standard input)")) {
        setOnce(line.filesFrom, "--files-from", std::filesystem::path(*value));
        return true;
    }
    return false;
}

// Takes args[i] when it is an option of analyze.
bool takeAnalyzeOption(CommandLine& line, std::span<const std::string> args, std::size_t& i)
{
    if (takeJobsOption(line, args, i) || takeFileListOption(line, args, i))
        return true;
    if (args[i] == "--display") {
        line.display = true;
        return true;
    }
    if (const auto value = optionValue(args, i, "--marked", "an output file or folder")) {
        setOnce(line.marked, "--marked", std::filesystem::path(*value));
        line.display = true;
        return true;
    }
    return false;
}

// Takes args[i] when it is an option of batch.
bool takeBatchOption(CommandLine& line, std::span<const std::string> args, std::size_t& i)
{
    if (args[i] == "--rename") {
        line.rename = true;
        return true;
    }
    if (args[i] == "--all-images") {
        line.allImages = true;
        return true;
    }
    if (takeJobsOption(line, args, i) || takeFileListOption(line, args, i))
        return true;
    // Each pair names an option and the field it fills, so "--report a --report b" throws while
    // "--report a --totals b" is taken.
    for (const auto& [name, target] : {std::pair{"--report", &line.report}, std::pair{"--totals", &line.totals}}) {
        if (const auto value = optionValue(args, i, name, "a file to write")) {
            setOnce(*target, name, std::filesystem::path(*value));
            return true;
        }
    }
    return false;
}

// Compares a lower-cased copy, so "GREY" and "Colour" are taken, while the error message quotes
// the value as typed.
scanner::ColourMode parseMode(const std::string& value)
{
    std::string v = value;
    for (char& c : v)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v == "gray" || v == "grey")
        return scanner::ColourMode::Gray;
    if (v == "color" || v == "colour")
        return scanner::ColourMode::Color;
    throw UsageError("--mode needs gray or color, not \"" + value + "\"");
}

std::pair<std::string, std::string> parseDeviceOption(const std::string& value)
{
    // Splits at the first '='. "brightness=10" gives brightness and 10, "a=b=c" gives a and b=c,
    // and "brightness=" gives an empty value. "=10" and "brightness" throw.
    const std::size_t equals = value.find('=');
    if (equals == 0 || equals == std::string::npos)
        throw UsageError("--option needs NAME=VALUE, not \"" + value + "\"");
    return {value.substr(0, equals), value.substr(equals + 1)};
}

// Takes args[i] when it is an option of scan.
bool takeScanOption(CommandLine& line, std::span<const std::string> args, std::size_t& i)
{
    if (args[i] == "--list") {
        line.list = true;
        return true;
    }
    if (const auto value = optionValue(args, i, "--device", "a device name (kvindo scan --list shows them)")) {
        setOnce(line.device, "--device", *value);
        return true;
    }
    if (const auto value = optionValue(args, i, "--resolution", wholeNumberNeeds(MaxResolution) + " (dpi)")) {
        setOnce(line.resolution, "--resolution", parseWholeNumber("--resolution", *value, MaxResolution));
        return true;
    }
    if (const auto value = optionValue(args, i, "--mode", "gray or color")) {
        setOnce(line.mode, "--mode", parseMode(*value));
        return true;
    }
    if (const auto value = optionValue(args, i, "--option", "NAME=VALUE")) {
        line.deviceOptions.push_back(parseDeviceOption(*value));
        return true;
    }
    if (const auto value = optionValue(args, i, "--save", "a .bmp or .png file")) {
        // Refused before the scan rather than after it.
        if (!isImageFileToWrite(*value))
            throw UsageError("--save " + *value + ": the scan is kept as a .bmp or .png file");
        setOnce(line.save, "--save", std::filesystem::path(*value));
        return true;
    }
    return false;
}

bool takeCommandOption(CommandLine& line, std::span<const std::string> args, std::size_t& i)
{
    // Help and Version never get here, because parseCommandLine returns before its loop for them,
    // so the default case serves analyze. For totals, the loop takes --json, --faithful and
    // --refine before this call.
    switch (line.command) {
    case Command::Batch:
        return takeBatchOption(line, args, i);
    case Command::Scan:
        return takeScanOption(line, args, i);
    case Command::Totals:
        return false; // --json only
    default:
        return takeAnalyzeOption(line, args, i);
    }
}

// With --list, any device, resolution, mode, --option or --save is refused, so "scan --list
// --device x" is a usage error.
void checkScanLine(const CommandLine& line, const std::vector<std::string>& operands)
{
    if (!operands.empty())
        throw UsageError("scan takes options only, not \"" + operands.front() + "\"");
    if (line.list && (line.device || line.resolution || line.mode || !line.deviceOptions.empty() || line.save))
        throw UsageError("--list takes no other option than --json");
}

} // namespace

CommandLine parseCommandLine(std::span<const std::string> args)
{
    CommandLine line;
    if (args.empty())
        throw UsageError("no command given");
    const std::string& command = args.front();
    if (isHelp(command))
        return line;
    if (command == "--version") {
        line.command = Command::Version;
        return line;
    }
    if (command == "analyze")
        line.command = Command::Analyze;
    else if (command == "batch")
        line.command = Command::Batch;
    else if (command == "scan")
        line.command = Command::Scan;
    else if (command == "totals")
        line.command = Command::Totals;
    else
        throw UsageError("unknown command \"" + command + "\"");

    std::vector<std::string> operands;
    bool optionsEnded = false;
    // Arguments are taken left to right, so "analyze -h --bogus" gives help, while "analyze
    // --bogus -h" fails first on the unknown option.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is an operand, which totals reads as standard input. "-5" is not an operand
        // and ends as an unknown option.
        if (optionsEnded || a.size() < 2 || a[0] != '-')
            operands.push_back(a);
        else if (a == "--")
            optionsEnded = true;
        else if (isHelp(a))
            return CommandLine{};
        else if (a == "--json")
            line.json = true;
        else if (a == "--faithful")
            line.refine = false;
        else if (a == "--refine")
            continue; // the default now; still taken from older command lines
        else if (!takeCommandOption(line, args, i))
            throw UsageError("unknown option \"" + a + "\" for " + command);
    }

    // Scan and totals return before the file-list checks; only the analyze and batch option
    // functions accept --files-from and -0.
    if (line.command == Command::Scan) {
        checkScanLine(line, operands);
        return line;
    }
    if (line.command == Command::Totals) {
        if (operands.empty())
            throw UsageError("no kvindo batch --json output given to add up");
        line.totalsInputs.assign(operands.begin(), operands.end());
        return line;
    }
    if (line.nulSeparated && !line.filesFrom)
        throw UsageError("-0 goes with --files-from");
    // With a list, images and folder stay empty here; CliApp fills images from the list after
    // parsing.
    if (line.filesFrom) {
        if (!operands.empty())
            throw UsageError(std::string("--files-from takes the place of the ")
                             + (line.command == Command::Analyze ? "image files" : "folder") + "; \"" + operands.front()
                             + "\" is one too many");
        return line;
    }
    if (line.command == Command::Analyze) {
        if (operands.empty())
            throw UsageError("no image files given");
        line.images.assign(operands.begin(), operands.end());
        return line;
    }
    if (operands.empty())
        throw UsageError("no folder given");
    if (operands.size() > 1)
        throw UsageError("batch takes one folder; \"" + operands[1] + "\" is one too many");
    line.folder = operands.front();
    return line;
}

bool isImageFileToWrite(const std::filesystem::path& file)
{
    // "scan.PNG" has the extension ".PNG", which is lowered and taken. Under std::filesystem's
    // rules the name ".png" alone has an empty extension and is refused, as is "scan".
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bmp" || ext == ".png";
}

} // namespace kvindo::cli
