#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace kvindo::cli {

struct CommandLine;
class MarkedOutput;
struct FileReport;
struct AnalysisSettings;

// The `kvindo` program, writing to the streams it is given.
class CliApp {
public:
    // Batch runs and scans draw their progress bar when err is the process's
    // standard error and that is a terminal.
    CliApp(std::ostream& out, std::ostream& err);

    // Draws the progress bar of batch runs and scans on err, or not,
    // whatever err is.
    void setProgressBar(bool shown) noexcept { m_progressBar = shown; }

    // Where "--files-from -" reads its list: the standard input unless set.
    void setInput(std::istream& in) noexcept { m_in = &in; }

    // Runs the command given by the arguments after the program name and
    // returns the exit status: 0 when all went well, 1 when a file or the
    // scan failed or the output could not be written, 2 for a command line
    // that cannot be run.
    [[nodiscard]] int run(std::span<const std::string> args);

private:
    [[nodiscard]] int runCommand(std::span<const std::string> args);
    [[nodiscard]] int analyze(const CommandLine& line);
    [[nodiscard]] static FileReport analyzeFile(const AnalysisSettings& settings, const std::filesystem::path& image,
                                                const MarkedOutput* marked, const std::filesystem::path& target);

    std::ostream& m_out;
    std::ostream& m_err;
    std::istream* m_in;
    bool m_progressBar = false;
};

} // namespace kvindo::cli
