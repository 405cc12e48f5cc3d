#include "batch/BatchRun.h"

#include "batch/NoteFileName.h"
#include "batch/ShownReadings.h"
#include "engine/AnalyzeNote.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>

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

// The analyses of a list of files, made by worker threads and handed out in
// list order. A worker starts a file only while it is fewer than window
// files past the first one the run's thread is not done with, so at most
// window files are between loading and being reported at any time.
class OrderedAnalyses {
public:
    OrderedAnalyses(const std::filesystem::path& folder, const std::vector<std::string>& names,
                    const ImageLoader& load, const ScanAnalyser& analyse, bool refine, std::size_t window,
                    const std::atomic<bool>* stop)
        : m_folder(folder), m_names(names), m_load(load), m_analyse(analyse), m_refine(refine), m_window(window),
          m_stop(stop), m_results(names.size())
    {
    }

    // A worker's loop: analyses files until none is left, the run stops or
    // it is closed. Never throws; a failure outside any one file's analysis
    // ends the run and is passed on by take.
    void work() noexcept
    {
        try {
            for (;;) {
                const std::size_t index = nextFile();
                if (index == m_names.size())
                    return;
                Analysed analysed = analyseFile(m_folder / m_names[index], m_load, m_analyse, m_refine);
                {
                    const std::lock_guard lock(m_mutex);
                    m_results[index] = std::move(analysed);
                }
                m_resultReady.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                if (!m_failure)
                    m_failure = std::current_exception();
                m_closed = true;
            }
            m_resultReady.notify_all();
            m_windowMoved.notify_all();
        }
    }

    // The analysis of the file at index, called for every file in list
    // order; the call also tells that the files before index are done with,
    // which moves the window on. Empty when the run stopped before that file
    // was started.
    std::optional<Analysed> take(std::size_t index)
    {
        std::unique_lock lock(m_mutex);
        m_done = index;
        m_windowMoved.notify_all();
        m_resultReady.wait(lock, [&] {
            return m_results[index].has_value() || m_failure || (m_stopped && index >= m_next);
        });
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (!m_results[index])
            return std::nullopt;
        std::optional<Analysed> analysed = std::move(m_results[index]);
        m_results[index].reset();
        return analysed;
    }

    // No further file is started; workers finish the file they have.
    void close() noexcept
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_windowMoved.notify_all();
    }

private:
    // The next file for a worker, once the window allows it; the list's
    // size when the worker is to end.
    std::size_t nextFile()
    {
        std::unique_lock lock(m_mutex);
        m_windowMoved.wait(lock, [&] { return m_closed || m_next >= m_names.size() || m_next < m_done + m_window; });
        if (m_closed || m_next >= m_names.size())
            return m_names.size();
        if (m_stopped || (m_stop && m_stop->load())) {
            m_stopped = true;
            lock.unlock();
            m_resultReady.notify_all();
            return m_names.size();
        }
        return m_next++;
    }

    const std::filesystem::path& m_folder;
    const std::vector<std::string>& m_names;
    const ImageLoader& m_load;
    const ScanAnalyser& m_analyse;
    const bool m_refine;
    const std::size_t m_window;
    const std::atomic<bool>* m_stop;

    std::mutex m_mutex;
    std::condition_variable m_resultReady;
    std::condition_variable m_windowMoved;
    std::vector<std::optional<Analysed>> m_results;
    std::size_t m_next = 0;  // the next file a worker takes
    std::size_t m_done = 0;  // files the run's thread is done with
    bool m_stopped = false;  // a worker saw the stop flag
    bool m_closed = false;
    std::exception_ptr m_failure;
};

// The worker threads of a run, closed and joined on every way out of it.
class Workers {
public:
    explicit Workers(OrderedAnalyses& analyses) : m_analyses(analyses) {}
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    ~Workers()
    {
        m_analyses.close();
        for (std::thread& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

    void start(std::size_t count)
    {
        m_threads.reserve(count);
        for (std::size_t k = 0; k < count; ++k)
            m_threads.emplace_back([this] { m_analyses.work(); });
    }

private:
    OrderedAnalyses& m_analyses;
    std::vector<std::thread> m_threads;
};

std::size_t workerCount(int jobs)
{
    if (jobs > 0)
        return static_cast<std::size_t>(jobs);
    return std::max(1u, std::thread::hardware_concurrency());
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
    if (!options.rename && options.scoreTemplateNamesOnly && !followsNameTemplate(name)) {
        file.notScored = true;
        file.marks = counts.addNotScored();
        return file;
    }
    if (!options.rename && usable) {
        const AnalisysResult shown = byRefined ? refinedView(file.result, *file.refined) : file.result;
        file.flags = ScoreFileName(name, shown.Zone1Number, shown.Zone2Number, shown.Denomination);
    }
    const bool serialRight = !options.rename && read && file.refined && serialMatchesName(name, file.refined->serial);
    file.marks = counts.add(file.flags, serialRight);
    if (options.rename && usable) {
        const std::string base = byRefined ? refinedBaseName(file.result, *file.refined) : newBaseName(file.result);
        const RenameOutcome outcome = renameToFreeName(folder, name, base);
        file.renameStatus = outcome.status;
        if (outcome.status == RenameStatus::Failed)
            file.renameError = (folder / name).string() + ": cannot rename: " + outcome.error.message();
        else if (outcome.status == RenameStatus::Renamed)
            file.renamedTo = outcome.name;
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
    if (names.empty())
        return summary;
    const std::size_t jobs = workerCount(options.jobs);
    const int total = static_cast<int>(names.size());

    OrderedAnalyses analyses(folder, names, load, analyse, refine, jobs + SpareWindow, stop);
    Workers workers(analyses);
    workers.start(std::min(jobs, names.size()));
    summary.files.reserve(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        std::optional<Analysed> analysed = analyses.take(index);
        if (!analysed)
            break;
        summary.files.push_back(finishFile(folder, names[index], std::move(*analysed), options, summary.counts));
        if (progress)
            progress(static_cast<int>(index) + 1, total, summary.files.back());
    }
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
