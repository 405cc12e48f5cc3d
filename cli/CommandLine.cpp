#include "cli/CommandLine.h"

#include <charconv>
#include <string_view>

namespace kvindo::cli {

namespace {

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
    if (a == name) {
        if (i + 1 < args.size())
            value = args[++i];
    } else if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=') {
        value = a.substr(name.size() + 1);
    } else {
        return std::nullopt;
    }
    if (!value || value->empty())
        throw UsageError(std::string(name) + " needs " + std::string(needs));
    return value;
}

void setOnce(std::optional<std::filesystem::path>& target, std::string_view name, const std::string& value)
{
    if (target)
        throw UsageError(std::string(name) + " given more than once");
    target = value;
}

int parseJobs(const std::string& value)
{
    const std::string needs = "--jobs needs a whole number from 1 to " + std::to_string(MaxJobs);
    int jobs = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, jobs);
    // from_chars takes a leading minus sign; a job count never has one.
    if (value.front() == '-' || error != std::errc{} || stop != end || jobs < 1 || jobs > MaxJobs)
        throw UsageError(needs + ", not \"" + value + "\"");
    return jobs;
}

// Takes args[i] when it is an option of analyze.
bool takeAnalyzeOption(CommandLine& line, std::span<const std::string> args, std::size_t& i)
{
    if (args[i] == "--display") {
        line.display = true;
        return true;
    }
    if (const auto value = optionValue(args, i, "--marked", "an output file or folder")) {
        setOnce(line.marked, "--marked", *value);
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
    if (const auto value = optionValue(args, i, "--jobs", "a whole number from 1 to " + std::to_string(MaxJobs))) {
        line.jobs = parseJobs(*value);
        return true;
    }
    for (const auto& [name, target] : {std::pair{"--report", &line.report}, std::pair{"--totals", &line.totals}}) {
        if (const auto value = optionValue(args, i, name, "a file to write")) {
            setOnce(*target, name, *value);
            return true;
        }
    }
    return false;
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
    else
        throw UsageError("unknown command \"" + command + "\"");

    const bool batch = line.command == Command::Batch;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-')
            operands.push_back(a);
        else if (a == "--")
            optionsEnded = true;
        else if (isHelp(a))
            return CommandLine{};
        else if (a == "--json")
            line.json = true;
        else if (!(batch ? takeBatchOption(line, args, i) : takeAnalyzeOption(line, args, i)))
            throw UsageError("unknown option \"" + a + "\" for " + command);
    }

    if (!batch) {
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

std::string helpText()
{
    return R"(Usage: kvindo analyze [--json] [--display] [--marked OUT] IMAGE...
       kvindo batch [--rename] [--jobs N] [--json] [--report FILE]
                    [--totals FILE] FOLDER
       kvindo --help | --version

Reads the two serial numbers, the face value, the orientation and the scan
resolution of a Russian rouble banknote from a flatbed scan: one note,
roughly centred, tilted by at most 30 degrees, on a near-black background,
scanned at 150 to 300 dpi. BMP, PNG, JPEG and TIFF files are read.

analyze reads the IMAGEs given:
  --json        print one JSON object per line and image, with the keys
                file, zone1, zone2, denomination, upside_down, resolution,
                and with --display or --marked also note_size, elapsed and
                tilt; an image that failed gives file and error
  --display     analyse in display mode: also report the note size, the
                elapsed time and the tilt
  --marked OUT  analyse in display mode and write each image with the note
                outline and the regions used drawn on it. With one IMAGE,
                OUT is the file to write (.bmp or .png). With several
                IMAGEs, or when OUT is an existing folder or ends in "/",
                OUT is a folder, created if missing, that receives
                STEM.marked.png for each IMAGE (STEM-2.marked.png and so on
                when two images share a stem)

batch reads every .bmp file of FOLDER (any letter case, not in subfolders)
in name order and scores the readings against the values coded in the file
names (Note-dpi-s-o-vvvv-SSnnnnnnn.bmp). It prints one line per file: the
name, zone 1, zone 2, the face value and whether each of the three agrees
with the name ("zone1 yes"), then the totals.
  --rename      rename each file after its readings instead of scoring it:
                Note-dpi-1-o-vvvv-ХХnnnnnnn.bmp (two Cyrillic Kha letters
                in the place of the series), with "_0" added while the name
                is taken, never replacing a file; the line then ends in
                "-> NEWNAME"
  --jobs N      analyse N files at once (1 to 256; default one per core)
  --json        print one JSON object per line and file, with the keys of
                analyze --json and zone1_right, zone2_right,
                denomination_right (true or false), renamed_to when the
                file was renamed; then {"totals":{"files":..,
                "zone1_or_2":..,"zone1":..,"zone2":..,"denomination":..}}
  --report FILE write the report page (every file's readings and marks,
                then the totals) as HTML in windows-1251
  --totals FILE write the totals page as HTML in windows-1251
A page that would replace one of FOLDER's scans is refused. A file that
fails is named on the error output and stays in the lines and the totals.
On a terminal, the error output shows a progress bar.

  --            treat every later argument as an image file or folder
  -h, --help    show this help and exit
  --version     show the version and exit

Zone 1 is the red number on the right of the note, zone 2 the blue one on
its left. "#######" means the number was not read (no face-value mark
found), "*" a digit that could not be read, denomination -1 no mark found.

Exit status: 0 when every file was analysed (and renamed) and all output
written, 1 when a file failed, a folder could not be listed or an output
could not be written, 2 when the command line is wrong.
)";
}

} // namespace kvindo::cli
