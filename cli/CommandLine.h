#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvindo::cli {

enum class Command { Analyze, Help, Version };

// What the user asked for on the command line.
struct CommandLine {
    Command command = Command::Help;
    bool json = false;
    bool display = false;                          // --display, or implied by --marked
    std::optional<std::filesystem::path> marked;   // --marked OUT
    std::vector<std::filesystem::path> images;
};

// A command line that cannot be run; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name:
//   analyze [--json] [--display] [--marked OUT | --marked=OUT] [--] IMAGE...
//   --help | -h | --version
// Options and images may come in any order after "analyze"; "--" ends the
// options. Throws UsageError; never ends the process.
[[nodiscard]] CommandLine parseCommandLine(std::span<const std::string> args);

// The text printed by --help.
[[nodiscard]] std::string helpText();

} // namespace kvindo::cli
