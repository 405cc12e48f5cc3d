#pragma once

#include "engine/Image.h"

#include <mutex>
#include <optional>
#include <ostream>
#include <string>

namespace kvindo::scanner {
class ScannerDevice;
}

namespace kvindo::cli {

struct CommandLine;
struct FileReport;

// `kvindo scan`: takes one image from a SANE scanner, without windows, and
// prints its analysis as `kvindo analyze` prints a file's, the device's name
// standing for the file name; `--list` lists the scanners instead. Ctrl-C
// cancels a running scan.
class ScanCommand {
public:
    // progressBar: show the scan's progress on err (a terminal).
    ScanCommand(std::ostream& out, std::ostream& err, bool progressBar)
        : m_out(out), m_err(err), m_progressBar(progressBar)
    {
    }

    // Returns the exit status: 0 when the scan was analysed and the output
    // written, 1 when there was no scanner or the scan, its analysis or
    // --save failed.
    [[nodiscard]] int run(const CommandLine& line);

private:
    [[nodiscard]] int list(const CommandLine& line);
    // The scanned image, or nothing with the reason in the report. The
    // report's file is the device, left empty when none could be chosen.
    [[nodiscard]] std::optional<Image> acquire(const CommandLine& line, FileReport& report);
    [[nodiscard]] std::optional<Image> scanWith(scanner::ScannerDevice& device, FileReport& report);
    // Cancels the running scan; false when none runs.
    bool cancelScan();

    // Makes the device the one cancelScan() reaches while it lives.
    class ScanInProgress {
    public:
        ScanInProgress(ScanCommand& command, scanner::ScannerDevice& device);
        ~ScanInProgress();
        ScanInProgress(const ScanInProgress&) = delete;
        ScanInProgress& operator=(const ScanInProgress&) = delete;

    private:
        ScanCommand& m_command;
    };

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_progressBar = false;
    std::mutex m_scanMutex;
    scanner::ScannerDevice* m_scanning = nullptr; // the device while it scans
};

} // namespace kvindo::cli
