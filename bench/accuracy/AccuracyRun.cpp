#include "bench/accuracy/AccuracyRun.h"

#include "bench/accuracy/ScanSource.h"

#include "batch/NoteFileName.h"
#include "engine/AnalyzeNote.h"
#include "engine/RefinedPage.h"
#include "engine/RefinedReading.h"
#include "engine/ReferenceGlyphs.h"
#include "io/ImageFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace kvindo::accuracy {
namespace {

std::string storageOf(const Image& image)
{
    if (!isIndexed(image.format()))
        return std::to_string(image.bitDepth()) + "-bit";
    const bool gray = std::all_of(image.colourTable().begin(), image.colourTable().end(), [](Colour c) {
        return redOf(c) == greenOf(c) && greenOf(c) == blueOf(c);
    });
    return std::to_string(image.bitDepth()) + (gray ? "-bit gray" : "-bit colour table");
}

void dumpImages(const std::filesystem::path& dir, const std::string& file, const DiagnosisImages& images)
{
    const std::string stem = std::filesystem::path(file).stem().string();
    const std::pair<const char*, const Image*> parts[] = {
        {".mark1.png", &images.mark1}, {".mark2.png", &images.mark2},
        {".zone1.png", &images.zone1}, {".zone2.png", &images.zone2}};
    for (const auto& [suffix, image] : parts)
        if (!image->empty())
            saveImage(*image, dir / (stem + suffix));
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TimedRefinedReading readRefined(Image& scan, const FieldOpinion* opinion)
{
    TimedRefinedReading timed;
    const auto start = std::chrono::steady_clock::now();
    try {
        AnalyzeNoteRefined(scan, false, nullptr, timed.faithful, timed.reading, opinion);
    } catch (const std::exception& e) {
        timed.reading = RefinedReading{};
        timed.error = e.what();
    }
    timed.seconds = secondsSince(start);
    return timed;
}

void readFaithfully(Image& scan, NoteOutcome& outcome)
{
    outcome.result = AnalisysResult{};
    outcome.error.clear();
    const auto start = std::chrono::steady_clock::now();
    try {
        AnalyzeNote(scan, false, nullptr, outcome.result);
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    outcome.faithfulSeconds = secondsSince(start);
}

// The faithful readings scored against the name and the manifest, and
// diagnosed when a field is wrong.
void scoreFaithfulReading(const Scan& scan, NoteOutcome& outcome, const ReferenceGlyphs& glyphs,
                          const SingleDigitGlyphs& single, const std::filesystem::path& dumpDir)
{
    if (!outcome.error.empty())
        return;
    const notegen::ManifestRow& row = scan.rows.front();
    outcome.flags = ScoreFileName(row.file, outcome.result.Zone1Number, outcome.result.Zone2Number,
                                  outcome.result.Denomination);
    const int expectedUpsideDown = row.front && !row.upright ? 1 : 0;
    outcome.orientationRight = outcome.result.UpsideDown == expectedUpsideDown;
    if (!outcome.allRight()) {
        DiagnosisImages images;
        outcome.diagnosis = diagnoseNote(scan.image, row, scan.truth, outcome.result, glyphs, single,
                                         dumpDir.empty() ? nullptr : &images);
        if (!dumpDir.empty())
            dumpImages(dumpDir, row.file, images);
    }
}

// Reads the scan the faithful way and the refined ways, timing each; then
// scores the faithful readings. The analyses take turns at going first from
// scan to scan (index), so that none always finds the scan in the cache,
// and a worker's first scan is read once untimed before (warmUp), so that
// no analysis pays alone for what the engine prepares on first use.
NoteOutcome analyse(Scan& scan, const ReferenceGlyphs& glyphs, const SingleDigitGlyphs& single,
                    const RunOptions& options, std::size_t index, bool warmUp)
{
    NoteOutcome outcome;
    outcome.row = scan.rows.front();
    outcome.storage = storageOf(scan.image);
    // Display mode off leaves the scan as it was, so all of them read the
    // same pixels.
    const std::function<void()> analyses[] = {
        [&] { readFaithfully(scan.image, outcome); },
        [&] { outcome.matcherAlone = readRefined(scan.image, nullptr); },
        [&] {
            if (options.opinion != nullptr)
                outcome.withOpinion = readRefined(scan.image, options.opinion);
        },
    };
    constexpr std::size_t Count = std::size(analyses);
    for (int pass = warmUp ? 0 : 1; pass < 2; ++pass)
        for (std::size_t k = 0; k < Count; ++k)
            analyses[(index + k) % Count]();
    scoreFaithfulReading(scan, outcome, glyphs, single, options.dumpDir);
    return outcome;
}

// Every note of a scan of several read the refined way, the whole scan's
// analysis timed.
struct TimedPage {
    RefinedPage page;
    AnalisysResult faithful;
    double seconds = 0;
    std::string error;
};

TimedPage readPage(Image& scan, const FieldOpinion* opinion)
{
    TimedPage timed;
    const auto start = std::chrono::steady_clock::now();
    try {
        AnalyzeNotesRefined(scan, false, nullptr, timed.faithful, timed.page, opinion);
    } catch (const std::exception& e) {
        timed.page = RefinedPage{};
        timed.error = e.what();
    }
    timed.seconds = secondsSince(start);
    return timed;
}

// Note k's share of a page's reading: the reading that lies where the note
// lies, where the page was generated (truth), else the reading at its place
// in reading order, if the page gave one there; with why the faithful
// stages gave up on the page. A note missed is then not blamed on its
// neighbours' readings.
TimedRefinedReading noteOf(const TimedPage& timed, std::size_t k, std::size_t notes,
                           const notegen::NoteTruth* truth)
{
    TimedRefinedReading note;
    if (truth != nullptr) {
        const Vec2 centre{truth->centre.x, truth->centre.y};
        for (const RefinedReading& reading : timed.page.notes)
            if (!reading.cut && reading.placement.covers(centre)) {
                note.reading = reading;
                break;
            }
    } else if (k < timed.page.notes.size()) {
        note.reading = timed.page.notes[k];
    }
    note.reading.faithfulError = timed.page.faithfulError;
    note.faithful = timed.faithful;
    note.seconds = timed.seconds / static_cast<double>(notes);
    note.error = timed.error;
    note.notesFound = timed.page.notes.size();
    return note;
}

// A scan of several notes: the faithful analysis timed (its readings are of
// one note at most and not scored), every note read the refined way with the
// matcher alone and with the second reader, in turns and warmed up as
// analyse() does; an outcome per manifest row.
std::vector<NoteOutcome> analysePage(Scan& scan, const RunOptions& options, std::size_t index, bool warmUp)
{
    NoteOutcome faithful;
    std::optional<TimedPage> matcherAlone;
    std::optional<TimedPage> withOpinion;
    const std::function<void()> analyses[] = {
        [&] { readFaithfully(scan.image, faithful); },
        [&] { matcherAlone = readPage(scan.image, nullptr); },
        [&] {
            if (options.opinion != nullptr)
                withOpinion = readPage(scan.image, options.opinion);
        },
    };
    constexpr std::size_t Count = std::size(analyses);
    for (int pass = warmUp ? 0 : 1; pass < 2; ++pass)
        for (std::size_t k = 0; k < Count; ++k)
            analyses[(index + k) % Count]();

    const std::size_t notes = scan.rows.size();
    std::vector<NoteOutcome> outcomes;
    for (std::size_t k = 0; k < notes; ++k) {
        NoteOutcome outcome;
        outcome.row = scan.rows[k];
        outcome.storage = storageOf(scan.image);
        outcome.result = faithful.result;
        outcome.error = faithful.error;
        outcome.faithfulSeconds = faithful.faithfulSeconds / static_cast<double>(notes);
        outcome.matcherAlone = noteOf(*matcherAlone, k, notes, k < scan.truths.size() ? &scan.truths[k] : nullptr);
        if (withOpinion)
            outcome.withOpinion = noteOf(*withOpinion, k, notes, k < scan.truths.size() ? &scan.truths[k] : nullptr);
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

} // namespace

bool NoteOutcome::zone1Right() const noexcept { return (flags & Zone1Right) != 0; }
bool NoteOutcome::zone2Right() const noexcept { return (flags & Zone2Right) != 0; }
bool NoteOutcome::denominationRight() const noexcept { return (flags & DenominationRight) != 0; }
bool NoteOutcome::allRight() const noexcept
{
    return error.empty() && flags == (Zone1Right | Zone2Right | DenominationRight) && orientationRight;
}

std::vector<NoteOutcome> runAccuracy(const RunOptions& options, std::ostream& progress)
{
    const std::shared_ptr<const ReferenceGlyphs> glyphs = currentReferenceGlyphs();
    if (!glyphs)
        throw std::logic_error("the reference glyphs are not loaded");
    const SingleDigitGlyphs single(*glyphs);
    if (!options.dumpDir.empty())
        std::filesystem::create_directories(options.dumpDir);

    // The scans, made on demand by the workers so that only a few are held
    // in memory at a time.
    const ScanSource source(options.generator, options.folder);
    const std::size_t count = source.scans();

    std::vector<NoteOutcome> outcomes(source.rows());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex mutex;
    auto worker = [&] {
        for (bool warmUp = true;; warmUp = false) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count || failed.load())
                return;
            try {
                Scan scan = source.scan(i);
                const auto first = static_cast<std::ptrdiff_t>(source.firstRow(i));
                if (scan.rows.size() == 1) {
                    outcomes[source.firstRow(i)] = analyse(scan, *glyphs, single, options, i, warmUp);
                } else {
                    std::vector<NoteOutcome> notes = analysePage(scan, options, i, warmUp);
                    std::move(notes.begin(), notes.end(), outcomes.begin() + first);
                }
            } catch (...) {
                // A scan that cannot be made or read stops the run: the
                // rates would be of another set.
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                failed.store(true);
                return;
            }
            const std::size_t finished = done.fetch_add(1) + 1;
            if (finished % 50 == 0 || finished == count) {
                const std::lock_guard lock(mutex);
                progress << "  " << finished << " of " << count << " scans analysed\n" << std::flush;
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int t = 1; t < std::max(1, options.workers); ++t)
            threads.emplace_back(worker);
        worker();
    }
    if (failure)
        std::rethrow_exception(failure);
    return outcomes;
}

} // namespace kvindo::accuracy
