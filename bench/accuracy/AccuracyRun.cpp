#include "bench/accuracy/AccuracyRun.h"

#include "batch/NoteFileName.h"
#include "engine/AnalyzeNote.h"
#include "engine/ReferenceGlyphs.h"
#include "io/ImageFile.h"
#include "tools/notegen/NoteGenerator.h"
#include "tools/notegen/NoteStudio.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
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

NoteOutcome analyse(Scan& scan, const ReferenceGlyphs& glyphs, const SingleDigitGlyphs& single,
                    const std::filesystem::path& dumpDir)
{
    NoteOutcome outcome;
    outcome.row = scan.row;
    outcome.storage = storageOf(scan.image);
    try {
        AnalyzeNote(scan.image, false, nullptr, outcome.result);
    } catch (const std::exception& e) {
        outcome.error = e.what();
        return outcome;
    }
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
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count || failed.load())
                return;
            try {
                Scan scan = scanAt(i);
                outcomes[i] = analyse(scan, *glyphs, single, options.dumpDir);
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
