#include "tools/notegen/NoteGenerator.h"

#include "tools/notegen/BmpWriter.h"
#include "tools/notegen/ContactSheet.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteStudio.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <ostream>
#include <thread>

namespace kvindo::notegen {

std::vector<std::filesystem::path> serialFontsOf(const GeneratorOptions& options)
{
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

std::vector<ManifestRow> generateNotes(const GeneratorOptions& options, std::ostream* progress)
{
    validate(options);
    const NoteStudio studio(serialFontsOf(options));
    const std::vector<NoteRecipe> recipes = planNotes(options, fontChoicesOf(studio));
    std::filesystem::create_directories(options.outDir);

    const bool wantSheet = !options.contactSheet.empty();
    const std::size_t sheetCount = std::min<std::size_t>(recipes.size(), ContactSheetCount);
    std::vector<QImage> thumbnails(wantSheet ? sheetCount : 0);

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    std::mutex progressMutex;

    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= recipes.size() || failed.load())
                return;
            try {
                const NoteRecipe& recipe = recipes[i];
                const RenderedNote note = studio.render(recipe);
                writeBmp(note.image, options.outDir / formatNoteFileName(nameOf(recipe)), recipe.dpi);
                if (i < thumbnails.size())
                    thumbnails[i] = contactThumbnail(note.image);
                const std::size_t finished = done.fetch_add(1) + 1;
                if (progress != nullptr && (finished % 50 == 0 || finished == recipes.size())) {
                    const std::lock_guard lock(progressMutex);
                    *progress << "  " << finished << " of " << recipes.size() << " scans written\n" << std::flush;
                }
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                failed.store(true);
                return;
            }
        }
    };

    unsigned jobs = options.jobs > 0 ? static_cast<unsigned>(options.jobs) : std::max(1u, std::thread::hardware_concurrency());
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(recipes.size()));
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 1; t < jobs; ++t)
            threads.emplace_back(worker);
        worker();
    }
    if (failure)
        std::rethrow_exception(failure);

    std::vector<ManifestRow> rows;
    rows.reserve(recipes.size());
    for (const auto& recipe : recipes)
        rows.push_back(manifestRowOf(recipe));
    writeManifest(options.outDir / "manifest.csv", rows);

    if (wantSheet) {
        std::vector<std::string> captions;
        for (std::size_t i = 0; i < sheetCount; ++i)
            captions.push_back(rows[i].file);
        writeContactSheet(options.contactSheet, thumbnails, captions);
    }
    return rows;
}

} // namespace kvindo::notegen
