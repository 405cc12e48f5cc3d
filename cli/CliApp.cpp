#include "cli/CliApp.h"

#include "cli/BatchCommand.h"
#include "cli/CommandLine.h"
#include "cli/FileList.h"
#include "cli/HelpText.h"
#include "cli/MarkedOutput.h"
#include "cli/ReadingSetup.h"
#include "cli/ResultReport.h"
#include "cli/TotalsCommand.h"
#ifdef KVINDO_WITH_SCANNER
#include "cli/ScanCommand.h"
#endif
#include "batch/OrderedWork.h"
#include "io/ImageFile.h"

#include <exception>
#include <iostream>
#include <optional>
#include <vector>

#include <unistd.h>

#ifndef KVINDO_VERSION
#define KVINDO_VERSION "unknown"
#endif

namespace kvindo::cli {

namespace fs = std::filesystem;

namespace {

// Images analysed ahead of the one being printed, beyond one per worker.
constexpr std::size_t SpareReports = 2;

} // namespace

CliApp::CliApp(std::ostream& out, std::ostream& err)
    : m_out(out), m_err(err), m_in(&std::cin), m_progressBar(&err == &std::cerr && ::isatty(STDERR_FILENO) == 1)
{
}

int CliApp::run(std::span<const std::string> args)
{
    const int status = runCommand(args);
    // A full disk or a closed pipe behind the standard output shows as a
    // failed stream at the latest when it is flushed.
    if (!m_out.flush()) {
        m_err << "kvindo: standard output: write failed\n";
        return status == 2 ? 2 : 1;
    }
    return status;
}

int CliApp::runCommand(std::span<const std::string> args)
{
    try {
        CommandLine line = parseCommandLine(args);
        if (line.filesFrom)
            line.images = readFileList(*line.filesFrom, line.nulSeparated, *m_in);
        switch (line.command) {
        case Command::Help:
            m_out << helpText();
            return 0;
        case Command::Version:
            m_out << "kvindo " KVINDO_VERSION "\n";
            return 0;
        case Command::Analyze:
            return analyze(line);
        case Command::Batch:
            return BatchCommand(m_out, m_err, m_progressBar).run(line);
        case Command::Totals:
            return TotalsCommand(m_out, m_err, *m_in).run(line);
        case Command::Scan:
#ifdef KVINDO_WITH_SCANNER
            return ScanCommand(m_out, m_err, m_progressBar).run(line);
#else
            m_err << "kvindo: this kvindo was built without SANE, so it cannot scan\n";
            return 1;
#endif
        }
    } catch (const UsageError& e) {
        m_err << "kvindo: " << e.what() << "\nTry 'kvindo --help' for more information.\n";
        return 2;
    } catch (const std::exception& e) {
        m_err << "kvindo: " << e.what() << '\n';
        return 1;
    }
    return 1;
}

int CliApp::analyze(const CommandLine& line)
{
    std::optional<MarkedOutput> marked;
    // The marked images are named in the order of the images, before any is
    // analysed, so that the names do not depend on which analysis ends first.
    std::vector<fs::path> targets(line.images.size());
    if (line.marked) {
        marked.emplace(*line.marked, line.images);
        marked->prepare();
        for (std::size_t k = 0; k < line.images.size(); ++k)
            targets[k] = marked->pathFor(line.images[k]);
    }
    const ReadingSetup setup(line.refine);
    const AnalysisSettings settings{line.display, line.refine, setup.opinion()};
    int status = 0;
    // The images are analysed on worker threads and reported in their order.
    makeInOrder<FileReport>(
        line.images.size(), workerCount(line.jobs), SpareReports,
        [&](std::size_t k) { return analyzeFile(settings, line.images[k], marked ? &*marked : nullptr, targets[k]); },
        [&](std::size_t, FileReport&& report) {
            if (!printFileReport(m_out, m_err, report, line.json))
                status = 1;
        });
    return status;
}

FileReport CliApp::analyzeFile(const AnalysisSettings& settings, const fs::path& image, const MarkedOutput* marked,
                               const fs::path& target)
{
    FileReport report;
    report.file = image;
    try {
        Image source = loadImage(image);
        analyzeImage(source, settings, report);
        if (marked && report.error.empty()) {
            // An image of the run is never replaced: its readings are still
            // reported, and the file counts as failed so the status says so.
            if (marked->wouldReplaceAnImage(target)) {
                report.error = "marked image not written: " + target.string() + " is one of the input images";
            } else {
                saveImage(source, target);
                report.marked = target;
            }
        }
    } catch (const ImageFileError& e) {
        // A failure writing the marked image names that file, not the input.
        report.error = e.file() == image ? e.reason() : e.what();
    } catch (const std::exception& e) {
        report.error = std::string("analysis failed: ") + e.what();
    }
    return report;
}

} // namespace kvindo::cli
