/*
 * Generates a whole set of scans. It validates the options, loads the serial fonts into a
 * NoteStudio, and plans every scan together with its manifest rows. It then renders the scans and
 * writes them as BMP files on several threads, and afterwards writes manifest.csv and, when asked,
 * a contact sheet. Workers take scan indices from a shared atomic counter, and each one writes
 * only its own scan's rows and thumbnail slot, so those need no lock. The first exception stops
 * new scans from starting and is rethrown once every thread has joined, before anything else is
 * written.
 */
#include "tools/notegen/NoteGenerator.h"

#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/ContactSheet.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteStudio.h"
#include "tools/notegen/PagePlan.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <ostream>
#include <thread>

namespace kvindo::notegen {

std::vector<std::filesystem::path> serialFontsOf(const GeneratorOptions& options)
{
    // With no fonts given, the set uses the single default digit font.
    if (options.fonts.empty())
        return {defaultDigitFont()};
    return options.fonts;
}

std::vector<FontChoice> fontChoicesOf(const NoteStudio& studio)
{
    std::vector<FontChoice> choices;
    for (const auto& f : studio.fonts())
        choices.push_back({f->file(), f->seriesLetters()});
    return choices;
}

namespace {

// The scans of a set: a note each, or pages of several; their files,
// resolutions and manifest rows, and where each scan's rows begin.
struct PlannedScans {
    std::vector<NoteRecipe> notes;
    std::vector<PlannedPage> pages;
    std::vector<std::string> files;
    std::vector<int> dpis;
    std::vector<ManifestRow> rows;
    std::vector<std::size_t> firstRows;

    // Draws scan i and puts the wear of its notes into their rows, which
    // no other scan's rendering touches.
    [[nodiscard]] Image render(const NoteStudio& studio, std::size_t i, std::vector<ManifestRow>& rowsOut) const
    {
        // No pages means one note per scan: scan i is notes[i], and its only row is
        // rowsOut[firstRows[i]]. Otherwise scan i's notes fill the rows starting at firstRows[i],
        // one for each wear entry of the rendered page.
        if (pages.empty()) {
            RenderedNote note = studio.render(notes[i]);
            rowsOut[firstRows[i]].wear = note.wear;
            return std::move(note.image);
        }
        RenderedPage page = studio.renderPage(pages[i].recipe);
        for (std::size_t k = 0; k < page.wear.size(); ++k)
            rowsOut[firstRows[i] + k].wear = page.wear[k];
        return std::move(page.image);
    }
};

PlannedScans planScans(const GeneratorOptions& options, const NoteStudio& studio)
{
    PlannedScans scans;
    if (options.notes == 1) {
        scans.notes = planNotes(options, fontChoicesOf(studio));
        for (const NoteRecipe& recipe : scans.notes) {
            // firstRows records where each scan's rows begin in rows, so a worker can find them by
            // scan index alone.
            scans.firstRows.push_back(scans.rows.size());
            scans.rows.push_back(manifestRowOf(recipe));
            scans.files.push_back(scans.rows.back().file);
            scans.dpis.push_back(recipe.dpi);
        }
        return scans;
    }
    scans.pages = planPages(options, fontChoicesOf(studio));
    for (const PlannedPage& page : scans.pages) {
        const std::vector<ManifestRow> rows = manifestRowsOf(page);
        scans.firstRows.push_back(scans.rows.size());
        scans.rows.insert(scans.rows.end(), rows.begin(), rows.end());
        scans.files.push_back(page.file);
        scans.dpis.push_back(page.recipe.dpi);
    }
    return scans;
}

} // namespace

std::vector<ManifestRow> generateNotes(const GeneratorOptions& options, std::ostream* progress)
{
    validate(options);
    const NoteStudio studio(serialFontsOf(options));
    const PlannedScans scans = planScans(options, studio);
    // The rows are copied because scans is const, and the workers fill the wear into the copy.
    std::vector<ManifestRow> rows = scans.rows;
    const std::size_t count = scans.files.size();
    std::filesystem::create_directories(options.outDir);

    const bool wantSheet = !options.contactSheet.empty();
    // Only the first ContactSheetCount scans get thumbnails.
    const std::size_t sheetCount = std::min<std::size_t>(count, ContactSheetCount);
    std::vector<QImage> thumbnails(wantSheet ? sheetCount : 0);

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    std::mutex progressMutex;

    auto worker = [&] {
        for (;;) {
            // fetch_add gives each index to exactly one worker; after a failure, the other workers
            // stop at their next fetch.
            const std::size_t i = next.fetch_add(1);
            if (i >= count || failed.load())
                return;
            try {
                const Image image = scans.render(studio, i, rows);
                writeBmp(image, options.outDir / scans.files[i], scans.dpis[i]);
                // thumbnails is empty when no sheet is wanted, so this check then skips every
                // scan.
                if (i < thumbnails.size())
                    thumbnails[i] = contactThumbnail(image);
                const std::size_t finished = done.fetch_add(1) + 1;
                // finished counts completions, which need not arrive in index order; the progress
                // line prints every 50 scans and once more on the last.
                if (progress != nullptr && (finished % 50 == 0 || finished == count)) {
                    const std::lock_guard lock(progressMutex);
                    *progress << "  " << finished << " of " << count << " scans written\n" << std::flush;
                }
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                // Only the first exception is kept; later failures only set the flag.
                if (!failure)
                    failure = std::current_exception();
                failed.store(true);
                return;
            }
        }
    };

    // hardware_concurrency may report 0, hence the floor of one job.
    unsigned jobs = options.jobs > 0 ? static_cast<unsigned>(options.jobs) : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than scans. With no scans, jobs becomes 0, no thread starts, and the call
    // below returns at once.
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(count));
    {
        // The calling thread works as one of the workers. The jthreads join when this block ends,
        // so failure and rows are read only after all workers have finished.
        std::vector<std::jthread> threads;
        for (unsigned t = 1; t < jobs; ++t)
            threads.emplace_back(worker);
        worker();
    }
    if (failure)
        std::rethrow_exception(failure);

    // The manifest is written only when every scan succeeded, with the wear filled in by
    // rendering.
    writeManifest(options.outDir / "manifest.csv", rows);

    if (wantSheet) {
        // The captions are the first sheetCount file names, matched to the thumbnails by index.
        const std::vector<std::string> captions(scans.files.begin(), scans.files.begin() + static_cast<std::ptrdiff_t>(sheetCount));
        writeContactSheet(options.contactSheet, thumbnails, captions);
    }
    return rows;
}

} // namespace kvindo::notegen
