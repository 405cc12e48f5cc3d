#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kvindo {
struct BatchSummary;
}

namespace kvindo::cli {

struct CommandLine;

// `kvindo batch FOLDER`: lists the folder's scans, analyses them on worker
// threads, writes one line per file in list order as the run goes (with the
// failures on the error output), then the totals, and last the pages asked
// for with --report and --totals.
class BatchCommand {
public:
    // progressBar: draw the progress bar on err (a terminal).
    BatchCommand(std::ostream& out, std::ostream& err, bool progressBar)
        : m_out(out), m_err(err), m_progressBar(progressBar)
    {
    }

    // Returns the exit status: 0 when every file was analysed (and renamed)
    // and every page written, 1 otherwise. Throws UsageError, before the run
    // starts, when a page would be written over one of the folder's scans.
    [[nodiscard]] int run(const CommandLine& line);

private:
    // Writes the pages asked for with --report and --totals; false when one
    // could not be written (the reason is on the error output).
    [[nodiscard]] bool writePages(const CommandLine& line, const BatchSummary& summary);

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_progressBar = false;
};

// Whether `file` is, or is a link to, one of the scans folder/name.
[[nodiscard]] bool isOneOfTheScans(const std::filesystem::path& file, const std::filesystem::path& folder,
                                   const std::vector<std::string>& names);

} // namespace kvindo::cli
