#include "cli/BatchCommand.h"

#include "batch/BatchFolder.h"
#include "batch/BatchRun.h"
#include "batch/ReportPages.h"
#include "cli/BatchReport.h"
#include "cli/CommandLine.h"
#include "cli/PageFile.h"
#include "cli/ProgressBar.h"
#include "cli/ReadingSetup.h"
#include "cli/SameFile.h"
#include "io/ImageFile.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace kvindo::cli {

namespace fs = std::filesystem;

namespace {

// The pages asked for, with the option that named each.
std::vector<std::pair<std::string, fs::path>> pagesAskedFor(const CommandLine& line)
{
    std::vector<std::pair<std::string, fs::path>> pages;
    if (line.report)
        pages.emplace_back("--report", *line.report);
    if (line.totals)
        pages.emplace_back("--totals", *line.totals);
    return pages;
}

// Refuses pages that would be written over a scan of the run, or over one
// another, and pages that cannot be written, before anything is analysed:
// a run's work is not to be lost to a page that fails at its end.
void checkPages(const CommandLine& line, const std::vector<std::string>& names)
{
    if (line.report && line.totals && fs::weakly_canonical(*line.report) == fs::weakly_canonical(*line.totals))
        throw UsageError("--report and --totals name the same file \"" + line.report->string() + "\"");
    for (const auto& [option, page] : pagesAskedFor(line))
        if (isOneOfTheScans(page, line.folder, names))
            throw UsageError(option + " \"" + page.string() + "\" is one of the scans"
                             + (line.filesFrom ? std::string(" listed") : " in \"" + line.folder.string() + "\"")
                             + "; a page is never written over a scan");
    for (const auto& [option, page] : pagesAskedFor(line))
        checkPageCanBeWritten(page);
}

// The scans' names after the run: renamed ones under their new names.
std::vector<std::string> namesAfterTheRun(const std::vector<BatchFileResult>& files)
{
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const BatchFileResult& file : files)
        names.push_back(file.renamedTo.value_or(file.name));
    return names;
}

} // namespace

bool isOneOfTheScans(const fs::path& file, const fs::path& folder, const std::vector<std::string>& names)
{
    std::vector<fs::path> scans;
    scans.reserve(names.size());
    for (const std::string& name : names)
        scans.push_back(folder / name);
    return isSameFileAsAny(file, scans);
}

int BatchCommand::run(const CommandLine& line)
{
    BatchListing listing;
    if (line.filesFrom) {
        // The files a list names, as given: the folder is then empty, and
        // each name is a path.
        for (const fs::path& file : line.images)
            listing.names.push_back(file.string());
    } else {
        try {
            listing = listBatchFolder(line.folder, line.allImages ? BatchFiles::AllImages : BatchFiles::Bmp);
        } catch (const fs::filesystem_error& e) {
            m_err << "kvindo: " << line.folder.string() << ": cannot list the folder: " << e.code().message() << '\n';
            return 1;
        }
    }
    const std::vector<std::string>& names = listing.names;
    checkPages(line, names);
    if (listing.otherImages > 0)
        m_err << "kvindo: " << line.folder.string() << ": skipped " << listing.otherImages
              << (listing.otherImages == 1 ? " image file that is" : " image files that are")
              << " not .bmp (PNG, JPEG, TIFF); --all-images reads them too\n";

    const ReadingSetup setup(line.refine);
    const PlainBatchLines plain(names, line.rename, line.refine);
    std::optional<ProgressBar> bar;
    if (m_progressBar) {
        bar.emplace(m_err);
        bar->show(0, static_cast<int>(names.size()));
    }
    int status = 0;
    RenameCounts renames;
    const BatchProgress progress = [&](int done, int total, const BatchFileResult& file) {
        if (bar)
            bar->clear();
        if (line.json)
            writeJsonBatchFile(m_out, line.folder, file, line.rename);
        else
            plain.writeFile(m_out, file);
        m_out.flush();
        writeBatchFileErrors(m_err, line.folder, file);
        if (!file.error.empty() || !file.renameError.empty())
            status = 1;
        renames.add(file);
        if (bar)
            bar->show(done, total);
    };
    // The loader's messages name the file and the reason.
    const ImageLoader load = [](const fs::path& file) { return loadImage(file); };
    // Names outside the template say nothing about what the scans hold.
    const BatchOptions options{.rename = line.rename,
                               .jobs = line.jobs,
                               .refine = line.refine,
                               .opinion = setup.opinion(),
                               .scoreTemplateNamesOnly = true};
    const BatchSummary summary = runBatch(line.folder, names, options, load, progress);
    if (bar)
        bar->clear();

    const std::optional<RenameCounts> renameCounts = line.rename ? std::optional(renames) : std::nullopt;
    if (line.json)
        writeJsonBatchTotals(m_out, summary.counts, renameCounts, line.refine);
    else
        plain.writeTotals(m_out, summary.counts, renameCounts);
    m_out.flush();

    return writePages(line, summary) ? status : 1;
}

bool BatchCommand::writePages(const CommandLine& line, const BatchSummary& summary)
{
    const auto pages = pagesAskedFor(line);
    if (pages.empty())
        return true;
    bool written = true;
    // A renamed scan may have taken a page's name during the run.
    const std::vector<std::string> names = namesAfterTheRun(summary.files);
    // The pages show the readings the run made: the refined ones, with the
    // serial and every note of a scan of several, unless --faithful.
    const PageReadings readings = line.refine ? PageReadings::Refined : PageReadings::Faithful;
    for (const auto& [option, page] : pages) {
        if (isOneOfTheScans(page, line.folder, names)) {
            m_err << "kvindo: " << page.string() << ": not written: a scan of the run now has this name\n";
            written = false;
            continue;
        }
        try {
            writePageFile(page, option == "--report" ? batchReportPageFile(summary.files, summary.counts, readings)
                                                     : batchTotalsPageFile(summary.counts, readings));
        } catch (const std::exception& e) {
            m_err << "kvindo: " << e.what() << '\n';
            written = false;
        }
    }
    return written;
}

} // namespace kvindo::cli
