#include "cli/CommandLine.h"

namespace kvindo::cli {

namespace {

bool isHelp(const std::string& a) { return a == "--help" || a == "-h"; }

void setMarked(CommandLine& line, const std::string& value)
{
    if (line.marked)
        throw UsageError("--marked given more than once");
    if (value.empty())
        throw UsageError("--marked needs an output file or folder");
    line.marked = value;
    line.display = true;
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
    if (command != "analyze")
        throw UsageError("unknown command \"" + command + "\"");

    line.command = Command::Analyze;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            line.images.emplace_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (isHelp(a)) {
            return CommandLine{};
        } else if (a == "--json") {
            line.json = true;
        } else if (a == "--display") {
            line.display = true;
        } else if (a == "--marked") {
            if (i + 1 == args.size())
                throw UsageError("--marked needs an output file or folder");
            setMarked(line, args[++i]);
        } else if (a.starts_with("--marked=")) {
            setMarked(line, a.substr(9));
        } else {
            throw UsageError("unknown option \"" + a + "\"");
        }
    }
    if (line.images.empty())
        throw UsageError("no image files given");
    return line;
}

std::string helpText()
{
    return R"(Usage: kvindo analyze [--json] [--display] [--marked OUT] IMAGE...
       kvindo --help | --version

Reads the two serial numbers, the face value, the orientation and the scan
resolution of a Russian rouble banknote from a flatbed scan: one note,
roughly centred, tilted by at most 30 degrees, on a near-black background,
scanned at 150 to 300 dpi. BMP, PNG, JPEG and TIFF files are read.

Options:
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
  --            treat every later argument as an image file
  -h, --help    show this help and exit
  --version     show the version and exit

Zone 1 is the red number on the right of the note, zone 2 the blue one on
its left. "#######" means the number was not read (no face-value mark
found), "*" a digit that could not be read, denomination -1 no mark found.

Exit status: 0 when every image was analysed, 1 when any image failed,
2 when the command line is wrong.
)";
}

} // namespace kvindo::cli
