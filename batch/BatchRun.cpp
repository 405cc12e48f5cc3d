#include "batch/BatchRun.h"

#include "batch/NoteFileName.h"
#include "batch/OrderedWork.h"
#include "batch/ShownReadings.h"
#include "engine/AnalyzeNote.h"

#include <cstddef>
#include <exception>

namespace kvindo {
namespace {

// The files a run has between loading and being reported: one per worker
// and this many more, so that a worker finds a file to start while the run's
// thread scores or renames, and one slow file does not let the others pile
// up behind it.
constexpr std::size_t SpareWindow = 2;

// The readings of a file that could not be read or analysed.
AnalisysResult nothingRead() { return {"#######", "#######", -1, 0, 0}; }

struct Analysed {
    AnalisysResult result;
    std::optional<RefinedReading> refined; // in runs that make it
    std::vector<RefinedReading> pageNotes;
    std::string error;
};

// What the workers run on each scan: fills the result and, in runs that
// make them, the refined reading (which then comes in empty) and every note
// of the scan.
using ScanAnalyser = std::function<void(Image& scan, AnalisysResult& result, std::optional<RefinedReading>& refined,
                                        std::vector<RefinedReading>& pageNotes)>;

Analysed analyseFile(const std::filesystem::path& file, const ImageLoader& load, const ScanAnalyser& analyse,
                     bool refine)
{
    // A file that fails has the readings of nothing read, the refined one
    // included.
    const auto failed = [&](std::string error) {
        return Analysed{nothingRead(), refine ? std::optional<RefinedReading>(RefinedReading{}) : std::nullopt, {},
                        std::move(error)};
    };
    Image scan;
    try {
        scan = load(file);
    } catch (const std::exception& e) {
        return failed(e.what());
    } catch (...) {
        return failed(file.string() + ": cannot read the file");
    }
    Analysed analysed;
    if (refine)
        analysed.refined.emplace();
    try {
        analyse(scan, analysed.result, analysed.refined, analysed.pageNotes);
    } catch (const std::exception& e) {
        return failed(file.string() + ": analysis failed: " + e.what());
    } catch (...) {
        return failed(file.string() + ": analysis failed");
    }
    return analysed;
}

// Scores or renames one analysed file and counts it.
BatchFileResult finishFile(const std::filesystem::path& folder, const std::string& name, Analysed analysed,
                           const BatchOptions& options, BatchCounts& counts)
{
    BatchFileResult file;
    file.name = name;
    file.result = std::move(analysed.result);
    file.refined = std::move(analysed.refined);
    file.pageNotes = std::move(analysed.pageNotes);
    file.error = std::move(analysed.error);
    const bool read = file.error.empty();
    counts.notes += static_cast<int>(file.pageNotes.size());
    // No one name stands for a scan of several notes: it is neither scored
    // nor renamed.
    if (severalNotes(file)) {
        ++counts.severalNotes;
        if (options.rename) {
            file.marks = counts.add(0);
            file.renameStatus = RenameStatus::SeveralNotes;
        } else {
            file.notScored = true;
            file.marks = counts.addNotScored();
        }
        return file;
    }
    // By the refined reading, every file read is scored and renamed by what
    // it shows. Otherwise, where the faithful stages gave up and the refined
    // reading read the scan all the same, the faithful readings count as a
    // failed file's, as in a run without the refined reading: not scored,
    // never renamed.
    const bool byRefined = options.byRefinedReading && file.refined.has_value();
    file.byRefinedReading = byRefined;
    const bool usable = read && (byRefined || !faithfulGaveUp(file));
    // A listed name may hold folders (a run over a list of paths): the
    // name scored is the file's own, and the file is renamed where it is.
    const std::filesystem::path listed(name);
    const std::string fileName = listed.filename().string();
    const std::filesystem::path fileFolder = listed.has_parent_path() ? folder / listed.parent_path() : folder;
    if (!options.rename && options.scoreTemplateNamesOnly && !followsNameTemplate(fileName)) {
        file.notScored = true;
        file.marks = counts.addNotScored();
        return file;
    }
    if (!options.rename && usable) {
        const AnalisysResult shown = byRefined ? refinedView(file.result, *file.refined) : file.result;
        file.flags = ScoreFileName(fileName, shown.Zone1Number, shown.Zone2Number, shown.Denomination);
    }
    const bool serialRight =
        !options.rename && read && file.refined && serialMatchesName(fileName, file.refined->serial);
    const bool seriesRight =
        !options.rename && read && file.refined && seriesMatchesName(fileName, file.refined->series);
    file.marks = counts.add(file.flags, serialRight, seriesRight);
    if (options.rename && usable) {
        const std::string base = byRefined ? refinedBaseName(file.result, *file.refined) : newBaseName(file.result);
        const RenameOutcome outcome = renameToFreeName(fileFolder, fileName, base);
        file.renameStatus = outcome.status;
        if (outcome.status == RenameStatus::Failed)
            file.renameError = (folder / name).string() + ": cannot rename: " + outcome.error.message();
        else if (outcome.status == RenameStatus::Renamed)
            file.renamedTo = (listed.parent_path() / outcome.name).string();
    }
    return file;
}

// The run behind every runBatch: the workers analyse, the calling thread
// finishes the files in list order.
BatchSummary runAnalyses(const ScanAnalyser& analyse, bool refine, const std::filesystem::path& folder,
                         const std::vector<std::string>& names, const BatchOptions& options, const ImageLoader& load,
                         const BatchProgress& progress, const std::atomic<bool>* stop)
{
    BatchSummary summary;
    const int total = static_cast<int>(names.size());
    summary.files.reserve(names.size());
    makeInOrder<Analysed>(
        names.size(), workerCount(options.jobs), SpareWindow,
        [&](std::size_t index) { return analyseFile(folder / names[index], load, analyse, refine); },
        [&](std::size_t index, Analysed&& analysed) {
            summary.files.push_back(finishFile(folder, names[index], std::move(analysed), options, summary.counts));
            if (progress)
                progress(static_cast<int>(index) + 1, total, summary.files.back());
        },
        stop);
    return summary;
}

} // namespace

bool faithfulGaveUp(const BatchFileResult& file) noexcept
{
    return file.refined && !file.refined->faithfulError.empty();
}

bool severalNotes(const BatchFileResult& file) noexcept { return file.pageNotes.size() > 1; }

BatchSummary runBatch(const std::filesystem::path& folder, const std::vector<std::string>& names,
                      const BatchOptions& options, const ImageLoader& load, const BatchProgress& progress,
                      const std::atomic<bool>* stop)
{
    if (options.refine) {
        const FieldOpinion* opinion = options.opinion;
        const PageAnalyser analyse = [opinion](Image& scan, AnalisysResult& result, RefinedPage& page) {
            AnalyzeNotesRefined(scan, false, nullptr, result, page, opinion);
        };
        return runBatch(analyse, folder, names, options, load, progress, stop);
    }
    const NoteAnalyser analyse = [](Image& scan, AnalisysResult& result) {
        AnalyzeNote(scan, false, nullptr, result);
    };
    return runBatch(analyse, folder, names, options, load, progress, stop);
}

BatchSummary runBatch(const NoteAnalyser& analyse, const std::filesystem::path& folder,
                      const std::vector<std::string>& names, const BatchOptions& options, const ImageLoader& load,
                      const BatchProgress& progress, const std::atomic<bool>* stop)
{
    const ScanAnalyser faithful = [&analyse](Image& scan, AnalisysResult& result, std::optional<RefinedReading>&,
                                             std::vector<RefinedReading>&) {
        analyse(scan, result);
    };
    return runAnalyses(faithful, false, folder, names, options, load, progress, stop);
}

BatchSummary runBatch(const RefiningAnalyser& analyse, const std::filesystem::path& folder,
                      const std::vector<std::string>& names, const BatchOptions& options, const ImageLoader& load,
                      const BatchProgress& progress, const std::atomic<bool>* stop)
{
    const ScanAnalyser refining = [&analyse](Image& scan, AnalisysResult& result,
                                             std::optional<RefinedReading>& refined,
                                             std::vector<RefinedReading>& pageNotes) {
        analyse(scan, result, *refined);
        if (refined->front)
            pageNotes.push_back(*refined);
    };
    return runAnalyses(refining, true, folder, names, options, load, progress, stop);
}

BatchSummary runBatch(const PageAnalyser& analyse, const std::filesystem::path& folder,
                      const std::vector<std::string>& names, const BatchOptions& options, const ImageLoader& load,
                      const BatchProgress& progress, const std::atomic<bool>* stop)
{
    const ScanAnalyser reading = [&analyse](Image& scan, AnalisysResult& result,
                                            std::optional<RefinedReading>& refined,
                                            std::vector<RefinedReading>& pageNotes) {
        RefinedPage page;
        analyse(scan, result, page);
        *refined = leadingReading(page);
        pageNotes = std::move(page.notes);
    };
    return runAnalyses(reading, true, folder, names, options, load, progress, stop);
}

} // namespace kvindo
