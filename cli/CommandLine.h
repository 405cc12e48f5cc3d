#pragma once

#include "scanner/ScannerOptions.h"

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kvindo::cli {

enum class Command { Analyze, Batch, Totals, Scan, Help, Version };

// What the user asked for on the command line.
struct CommandLine {
    Command command = Command::Help;
    bool json = false;
    // The refined reading beside the faithful one; --faithful turns it off
    // (--refine, its old switch, is still taken and changes nothing).
    bool refine = true;

    // analyze
    bool display = false;                          // --display, or implied by --marked
    std::optional<std::filesystem::path> marked;   // --marked OUT
    std::vector<std::filesystem::path> images;     // also, for batch, the files a --files-from list names

    // analyze and batch
    int jobs = 0;                                  // --jobs N; 0: one per core
    std::optional<std::filesystem::path> filesFrom; // --files-from FILE ("-": standard input), for the IMAGEs or FOLDER
    bool nulSeparated = false;                     // -0, --null: the list's paths end in NUL bytes

    // totals
    std::vector<std::filesystem::path> totalsInputs; // the outputs of kvindo batch --json to add up

    // batch
    std::filesystem::path folder;
    bool rename = false;                           // --rename
    bool allImages = false;                        // --all-images: PNG, JPEG and TIFF files too
    std::optional<std::filesystem::path> report;   // --report FILE
    std::optional<std::filesystem::path> totals;   // --totals FILE

    // scan
    bool list = false;                             // --list
    std::optional<std::string> device;             // --device NAME
    std::optional<int> resolution;                 // --resolution DPI
    std::optional<scanner::ColourMode> mode;       // --mode gray|color
    std::vector<std::pair<std::string, std::string>> deviceOptions; // --option NAME=VALUE, in the order given
    std::optional<std::filesystem::path> save;     // --save FILE
};

// The most analyses --jobs may ask for at once.
inline constexpr int MaxJobs = 256;

// The highest --resolution taken; devices refuse what they do not offer.
inline constexpr int MaxResolution = 12800;

// A command line that cannot be run; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name:
//   analyze [--json] [--faithful] [--display] [--marked OUT] [--jobs N] [--] IMAGE...
//   batch [--json] [--faithful] [--rename] [--all-images] [--jobs N] [--report FILE] [--totals FILE] [--] FOLDER
//   (analyze and batch: --files-from FILE [-0] in place of the IMAGEs or the FOLDER)
//   totals [--json] FILE...
//   scan [--device NAME] [--resolution DPI] [--mode gray|color]
//        [--option NAME=VALUE]... [--save FILE] [--json] [--faithful]
//   scan --list [--json]
//   --help | -h | --version
// Options and operands may come in any order after the command; an option's
// value may also follow it after "=" (--jobs=2); "--" ends the options.
// Throws UsageError; never ends the process.
[[nodiscard]] CommandLine parseCommandLine(std::span<const std::string> args);

// Whether the name is one of an image file the program writes (--marked,
// --save): saveImage's formats, .bmp or .png in any letter case.
[[nodiscard]] bool isImageFileToWrite(const std::filesystem::path& file);

} // namespace kvindo::cli
