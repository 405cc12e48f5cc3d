/*
 * Derives a whole-bed page's measurements and per-note print recipes from a PageRecipe: the page
 * in millimetres, the scan in pixels, where each placed note lies, and each note's seed taken from
 * the page seed by stream number.
 */
#include "tools/notegen/NotePage.h"

#include "tools/notegen/Random.h"

#include <cmath>

namespace kvindo::notegen {

PageSize pageSizeOf(const PageRecipe& recipe) noexcept
{
    if (const std::optional<PageSize> page = pageSizeOf(recipe.canvas))
        return *page;
    // A canvas with no page size of its own falls back to A4 portrait.
    return *pageSizeOf(Canvas::A4Portrait);
}

ScanSize scanSizeOf(const PageRecipe& recipe) noexcept
{
    const PageSize page = pageSizeOf(recipe);
    // Pixels per millimetre: at 300 dpi, 300 / 25.4 is about 11.81, so a 210 mm width rounds to
    // 2480 pixels.
    const double s = recipe.dpi / 25.4;
    return {static_cast<int>(std::lround(page.widthMm * s)), static_cast<int>(std::lround(page.heightMm * s)), s};
}

std::vector<NoteTruth> truthsOf(const PageRecipe& recipe)
{
    const double s = recipe.dpi / 25.4;
    std::vector<NoteTruth> truths;
    for (const PageNote& note : recipe.notes)
        if (note.centreMm)
            truths.push_back(noteTruthAt(s, note.tilt, note.upright, {note.centreMm->x * s, note.centreMm->y * s}));
    return truths;
}

std::uint64_t pageStreamSeed(std::uint64_t pageSeed, std::size_t stream) noexcept
{
    return deriveSeed(pageSeed, stream);
}

NoteRecipe printRecipeOf(const PageRecipe& recipe, std::size_t k)
{
    const PageNote& note = recipe.notes.at(k);
    NoteRecipe print;
    print.index = static_cast<int>(k);
    print.dpi = recipe.dpi;
    print.front = note.front;
    print.upright = note.upright;
    print.denomination = note.denomination;
    print.series = note.series;
    print.serial = note.serial;
    print.tilt = note.tilt;
    print.font = note.font;
    print.storage = recipe.storage;
    print.canvas = recipe.canvas;
    print.background = recipe.background;
    // Stream 0 belongs to the placement search, so note k takes stream k + 1.
    print.seed = pageStreamSeed(recipe.seed, k + 1);
    print.wear = recipe.wear;
    return print;
}

} // namespace kvindo::notegen
