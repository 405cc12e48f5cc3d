#include "bench/accuracy/AccuracyRun.h"

#include "batch/NoteFileName.h"
#include "engine/AnalyzeNote.h"
#include "engine/RefinedReading.h"
#include "engine/ReferenceGlyphs.h"
#include "io/ImageFile.h"
#include "tools/notegen/NoteGenerator.h"
#include "tools/notegen/NoteStudio.h"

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

// One scan to analyse.
struct Scan {
    Image image;
    notegen::ManifestRow row;
    std::optional<notegen::NoteTruth> truth;
};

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
    outcome.flags = ScoreFileName(scan.row.file, outcome.result.Zone1Number, outcome.result.Zone2Number,
                                  outcome.result.Denomination);
    const int expectedUpsideDown = scan.row.front && !scan.row.upright ? 1 : 0;
    outcome.orientationRight = outcome.result.UpsideDown == expectedUpsideDown;
    if (!outcome.allRight()) {
        DiagnosisImages images;
        outcome.diagnosis = diagnoseNote(scan.image, scan.row, scan.truth, outcome.result, glyphs, single,
                                         dumpDir.empty() ? nullptr : &images);
        if (!dumpDir.empty())
            dumpImages(dumpDir, scan.row.file, images);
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
    outcome.row = scan.row;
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
    std::size_t count = 0;
    std::function<Scan(std::size_t)> scanAt;
    std::unique_ptr<notegen::NoteStudio> studio;
    std::vector<notegen::NoteRecipe> recipes;
    std::vector<notegen::ManifestRow> rows;
    if (options.folder.empty()) {
        notegen::validate(options.generator);
        studio = std::make_unique<notegen::NoteStudio>(notegen::serialFontsOf(options.generator));
        recipes = notegen::planNotes(options.generator, notegen::fontChoicesOf(*studio));
        count = recipes.size();
        scanAt = [&](std::size_t i) {
            notegen::RenderedNote note = studio->render(recipes[i]);
            return Scan{std::move(note.image), notegen::manifestRowOf(recipes[i]), note.truth};
        };
    } else {
        rows = notegen::readManifest(options.folder / "manifest.csv");
        count = rows.size();
        scanAt = [&](std::size_t i) {
            return Scan{loadImage(options.folder / rows[i].file), rows[i], std::nullopt};
        };
    }

    std::vector<NoteOutcome> outcomes(count);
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
                Scan scan = scanAt(i);
                outcomes[i] = analyse(scan, *glyphs, single, options, i, warmUp);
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
