#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>

namespace kvindo::cli {

struct CommandLine;
class MarkedOutput;
struct FileReport;

// The `kvindo` program, writing to the streams it is given.
class CliApp {
public:
    CliApp(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    // Runs the command given by the arguments after the program name and
    // returns the exit status: 0 when all went well, 1 when an image
    // failed, 2 for a command line that cannot be run.
    [[nodiscard]] int run(std::span<const std::string> args);

private:
    [[nodiscard]] int analyze(const CommandLine& line);
    [[nodiscard]] FileReport analyzeFile(const CommandLine& line, const std::filesystem::path& image,
                                         MarkedOutput* marked);

    std::ostream& m_out;
    std::ostream& m_err;
};

} // namespace kvindo::cli
