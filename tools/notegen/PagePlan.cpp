/*
 * Cuts planNotes' recipes into runs of options.notes and turns each run into a PageRecipe.
 * Resolution, storage and seed come from the run's first recipe, and canvas and background cycle
 * with the page's index. layOutPage then places and reorders the notes. The file name is chosen
 * after layout, so it names the first note in reading order, and one set of taken names shared
 * across the whole loop keeps names distinct between pages. manifestRowsOf then turns a finished
 * page into one row per note.
 */
#include "tools/notegen/PagePlan.h"

#include "tools/notegen/PageLayout.h"

#include <set>

namespace kvindo::notegen {

namespace {

PageNote pageNoteOf(const NoteRecipe& recipe)
{
    // The centre is left empty, so layOutPage's search places every note of a generated page.
    return {recipe.front, recipe.upright, recipe.denomination, recipe.series, recipe.serial, recipe.tilt, recipe.font,
            std::nullopt};
}

// The name of the page's first note; a name another page has taken gets
// _1, _2, ... before its extension.
std::string uniqueFileName(const PageRecipe& page, std::set<std::string>& taken)
{
    const PageNote& first = page.notes.front();
    const std::string name
        = formatNoteFileName({page.dpi, first.front, first.upright, first.denomination, first.series, first.serial});
    std::string file = name;
    // The stem is the name less its last four characters, and each suffixed name gets ".bmp" put
    // back after the number.
    const std::string stem = name.substr(0, name.size() - 4);
    // insert's second is false when the name is already in the set. If "x.bmp" and "x_1.bmp" are
    // both taken, the loop tries x_1 and then settles on x_2.
    for (int k = 1; !taken.insert(file).second; ++k)
        file = stem + "_" + std::to_string(k) + ".bmp";
    return file;
}

} // namespace

std::vector<PlannedPage> planPages(const GeneratorOptions& options, const std::vector<FontChoice>& fonts)
{
    const std::vector<NoteRecipe> recipes = planNotes(options, fonts);
    const auto perPage = static_cast<std::size_t>(options.notes);
    std::vector<PlannedPage> pages;
    std::set<std::string> taken;
    // Only whole pages are made. With 7 recipes and 3 to a page, this gives two pages and the
    // seventh recipe is left out.
    for (std::size_t first = 0; first + perPage <= recipes.size(); first += perPage) {
        const std::size_t index = pages.size();
        const NoteRecipe& lead = recipes[first];
        PageRecipe page;
        page.dpi = lead.dpi;
        page.storage = lead.storage;
        page.seed = lead.seed;
        // With canvases {A, B}, pages 0, 2, 4 take A and pages 1, 3 take B.
        const Canvas canvas = options.canvases[index % options.canvases.size()];
        // pageSizeOf gives no size for Canvas::Note, and a page of several notes needs one.
        page.canvas = canvas == Canvas::Note ? Canvas::A4Portrait : canvas;
        page.background = options.backgrounds[index % options.backgrounds.size()];
        page.wear = options.wear;
        for (std::size_t k = first; k < first + perPage; ++k)
            page.notes.push_back(pageNoteOf(recipes[k]));
        // Because the search draws from page.seed, the same plan gives the same layout.
        page = layOutPage(page);
        std::string file = uniqueFileName(page, taken);
        pages.push_back({std::move(page), std::move(file)});
    }
    return pages;
}

std::vector<ManifestRow> manifestRowsOf(const PlannedPage& page)
{
    const PageRecipe& r = page.recipe;
    const int count = static_cast<int>(r.notes.size());
    std::vector<ManifestRow> rows;
    for (int k = 0; k < count; ++k) {
        const PageNote& note = r.notes[static_cast<std::size_t>(k)];
        // k + 1 makes each row's position on the page 1-based. The two wear-kind fields are left
        // empty here.
        rows.push_back({page.file, r.dpi, note.front, note.upright, note.denomination, note.series, note.serial,
                        note.tilt, note.font.stem().string(), bitDepthOf(r.storage), r.canvas, r.background, k + 1,
                        count, {r.wear, {}, {}}});
    }
    return rows;
}

} // namespace kvindo::notegen
