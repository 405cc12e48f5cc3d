#pragma once

#include "batch/BatchScore.h"
#include "batch/SafeRename.h"
#include "engine/AnalisysResult.h"
#include "engine/FieldOpinion.h"
#include "engine/Image.h"
#include "engine/RefinedPage.h"
#include "engine/RefinedReading.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvindo {

// One file of a batch run, as the report shows it.
struct BatchFileResult {
    std::string name;              // as listed, UTF-8: a folder's file name, or a path in a list of files
    AnalisysResult result;         // "#######", "#######", -1 when the file failed
    int flags = 0;                 // ScoreFileName's flags; 0 when renaming, failed, not scored or the faithful stages gave up
    FileMarks marks;
    // In a scoring run that scores template names only, the name does not
    // follow the template; in any scoring run, the scan holds several
    // notes. Nothing was scored (flags 0, marks all no).
    bool notScored = false;
    // The refined reading, in runs that make it; for a file that could not
    // be read or analysed, that of nothing read (no front, no serial). On a
    // scan of several notes, the first's.
    std::optional<RefinedReading> refined;
    // The zones and the face value were scored (and the file renamed) by
    // the refined reading (BatchOptions::byRefinedReading), not by the
    // faithful one.
    bool byRefinedReading = false;
    // Every note the refined reading found on the scan, in reading order,
    // in runs that make it. A file of several notes is neither scored
    // against its name (notScored) nor renamed (RenameStatus::SeveralNotes).
    std::vector<RefinedReading> pageNotes;
    // Why the file could not be read or analysed, naming the file: the
    // loader's message, or "<file>: analysis failed: <reason>". Empty when
    // it was read and analysed.
    std::string error;
    std::optional<std::string> renamedTo; // the new name, when the file was renamed (with name's folders)
    // In a renaming run, for a file that was read: what became of its name.
    std::optional<RenameStatus> renameStatus;
    // Why the rename failed, "<file>: cannot rename: <reason>"; empty when
    // none failed.
    std::string renameError;
};

// Whether the faithful stages gave up on a file that the refined reading
// still read (RefinedReading::faithfulError): its faithful readings are
// those of nothing read and count as a failed file's, though the file did
// not fail.
[[nodiscard]] bool faithfulGaveUp(const BatchFileResult& file) noexcept;

// Whether the refined reading found several notes on the file's scan.
[[nodiscard]] bool severalNotes(const BatchFileResult& file) noexcept;

struct BatchOptions {
    bool rename = false;           // renaming mode instead of scoring
    int jobs = 0;                  // analyses at once; 0 or less: one per core
    // The engine's run also reads each note of a scan the refined way
    // (AnalyzeNotesRefined) and scores the serial against the name;
    // renaming is the same either way.
    bool refine = false;
    // The second reader the refined reading consults, shared by all workers
    // (FieldOpinion allows calls from several threads); null: the engine's
    // matcher alone.
    const FieldOpinion* opinion = nullptr;
    // With refine: the zones are scored by their refined readings and the
    // files renamed by the refined serial (refinedView, refinedBaseName), and
    // a file the faithful stages gave up on counts by what the refined
    // reading read. Off, the refined serial is scored beside the faithful
    // readings, which alone decide the zone marks and the names.
    bool byRefinedReading = false;
    // Scoring runs score only the files whose names follow the template
    // (followsNameTemplate); the others are counted as not scored. Off, every
    // name is scored, and one outside the template scores as no match.
    bool scoreTemplateNamesOnly = false;
};

// Reads one scan; throws std::exception with a message naming the file and
// the reason when it cannot.
using ImageLoader = std::function<Image(const std::filesystem::path&)>;

// Called on the run's own thread once per file, in list order, after the
// file was scored or renamed: files done so far (1 based), total, the file.
using BatchProgress = std::function<void(int done, int total, const BatchFileResult& file)>;

struct BatchSummary {
    std::vector<BatchFileResult> files; // in list order
    BatchCounts counts;
};

// Runs the batch over an already listed folder: analyses the files (display
// mode off, no statistics; with options.refine the refined way too) on
// worker threads, one scan in memory per worker and at most jobs + 2 files
// between loading and being reported, and takes their results in list order
// on the calling thread: scores them against their names or renames them,
// counts, and reports each to progress. The outcome is the same for any
// number of jobs. A file that cannot be read or analysed stays in the run
// with the readings of nothing read and its error; it is never renamed. One
// whose faithful stages gave up while the refined reading read it
// (faithfulGaveUp) scores and renames as such a file, its serial scored all
// the same: the faithful marks, counts and names are those of a run without
// the refined reading. When stop is set, no further file is started; the
// files already started are finished and reported, and the run returns
// them, the first files of the list. Renames happen in list order on the
// calling thread, so a run with many jobs gives the same names as a run
// with one. The workers are always joined before the run returns or passes
// on an exception (from progress, say).
[[nodiscard]] BatchSummary runBatch(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                    const BatchOptions& options, const ImageLoader& load,
                                    const BatchProgress& progress = {}, const std::atomic<bool>* stop = nullptr);

// What a run does with each loaded scan: fills the record, which starts
// value-initialised. runBatch uses AnalyzeNote, display mode off, no
// statistics; tests give their own.
using NoteAnalyser = std::function<void(Image& scan, AnalisysResult& result)>;

// runBatch with another analysis in the place of AnalyzeNote; no refined
// reading is made, whatever options.refine says.
[[nodiscard]] BatchSummary runBatch(const NoteAnalyser& analyse, const std::filesystem::path& folder,
                                    const std::vector<std::string>& names, const BatchOptions& options,
                                    const ImageLoader& load, const BatchProgress& progress = {},
                                    const std::atomic<bool>* stop = nullptr);

// An analysis that also makes the refined reading: fills both, which start
// value-initialised. runBatch with options.refine uses AnalyzeNoteRefined
// with options.opinion; tests give their own.
using RefiningAnalyser = std::function<void(Image& scan, AnalisysResult& result, RefinedReading& refined)>;

// runBatch with a refining analysis of one note a scan in the place of
// AnalyzeNotesRefined: every file gets its refined reading (its one note,
// with a front), and in scoring mode its serial is scored against the name
// (serialMatchesName), whatever options.refine says.
[[nodiscard]] BatchSummary runBatch(const RefiningAnalyser& analyse, const std::filesystem::path& folder,
                                    const std::vector<std::string>& names, const BatchOptions& options,
                                    const ImageLoader& load, const BatchProgress& progress = {},
                                    const std::atomic<bool>* stop = nullptr);

// An analysis that reads every note of a scan the refined way: fills both,
// which start value-initialised. runBatch with options.refine uses
// AnalyzeNotesRefined with options.opinion.
using PageAnalyser = std::function<void(Image& scan, AnalisysResult& result, RefinedPage& page)>;

// runBatch with a page analysis in the place of AnalyzeNotesRefined, as the
// refining one above but with every note of the scan.
[[nodiscard]] BatchSummary runBatch(const PageAnalyser& analyse, const std::filesystem::path& folder,
                                    const std::vector<std::string>& names, const BatchOptions& options,
                                    const ImageLoader& load, const BatchProgress& progress = {},
                                    const std::atomic<bool>* stop = nullptr);

} // namespace kvindo
