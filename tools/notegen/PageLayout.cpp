#include "tools/notegen/PageLayout.h"

#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/Random.h"
#include "tools/notegen/ReadingOrder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

// The search's bounds: tries of a centre for each note, fresh starts of the
// whole page, and the shares of the asked tilts tried in turn.
constexpr int CentreTries = 100;
constexpr int PageTries = 30;
constexpr double TiltShares[] = {1.0, 0.75, 0.5, 0.25, 0.0};

PointD unitAlong(double tiltDegrees)
{
    const double a = tiltDegrees * std::numbers::pi / 180.0;
    return {std::cos(a), std::sin(a)};
}

// The shadow of a note on a line through the page's corner in direction n:
// its centre and its half width.
struct Shadow {
    double centre;
    double half;
};

Shadow shadowOf(const PageNote& note, PointD n)
{
    const PointD along = unitAlong(note.tilt);
    const PointD across{-along.y, along.x};
    return {note.centreMm->x * n.x + note.centreMm->y * n.y,
            layout::NoteWidth / 2 * std::abs(along.x * n.x + along.y * n.y)
                + layout::NoteHeight / 2 * std::abs(across.x * n.x + across.y * n.y)};
}

// Half the width and half the height of the box around a note at a tilt.
PointD halfBox(double tiltDegrees)
{
    const PointD along = unitAlong(tiltDegrees);
    const double c = std::abs(along.x);
    const double s = std::abs(along.y);
    return {(layout::NoteWidth * c + layout::NoteHeight * s) / 2, (layout::NoteWidth * s + layout::NoteHeight * c) / 2};
}

// Note k lies apart from every other note placed.
bool apartFromOthers(const std::vector<PageNote>& notes, std::size_t k)
{
    for (std::size_t other = 0; other < notes.size(); ++other)
        if (other != k && notes[other].centreMm && !notesApart(notes[k], notes[other], NoteGapMm))
            return false;
    return true;
}

// One fresh start: places the notes without a centre one by one at random
// centres. False when one of them finds no room.
bool placeAtRandom(std::vector<PageNote>& notes, const std::vector<bool>& loose, PageSize page, Random& random)
{
    for (std::size_t k = 0; k < notes.size(); ++k)
        if (loose[k])
            notes[k].centreMm.reset();
    for (std::size_t k = 0; k < notes.size(); ++k) {
        if (!loose[k])
            continue;
        const PointD half = halfBox(notes[k].tilt);
        const double xLow = PageMarginMm + half.x;
        const double xHigh = page.widthMm - PageMarginMm - half.x;
        const double yLow = PageMarginMm + half.y;
        const double yHigh = page.heightMm - PageMarginMm - half.y;
        if (xLow > xHigh || yLow > yHigh)
            return false;
        bool placed = false;
        for (int t = 0; t < CentreTries && !placed; ++t) {
            notes[k].centreMm = PointD{random.uniform(xLow, xHigh), random.uniform(yLow, yHigh)};
            placed = apartFromOthers(notes, k);
        }
        if (!placed) {
            notes[k].centreMm.reset();
            return false;
        }
    }
    return true;
}

// Level notes stacked down the page's middle, evenly spread with the
// margins kept; false when they do not fit so.
bool stackLevel(std::vector<PageNote>& notes, PageSize page)
{
    const double n = static_cast<double>(notes.size());
    const double room = page.heightMm - 2 * PageMarginMm;
    if (layout::NoteWidth > page.widthMm - 2 * PageMarginMm || n * layout::NoteHeight + (n - 1) * NoteGapMm > room)
        return false;
    const double step = notes.size() > 1 ? (room - layout::NoteHeight) / (n - 1) : 0.0;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        notes[k].tilt = 0.0;
        notes[k].centreMm = PointD{page.widthMm / 2,
                                   notes.size() > 1 ? PageMarginMm + layout::NoteHeight / 2 + step * static_cast<double>(k)
                                                    : page.heightMm / 2};
    }
    return true;
}

std::vector<PageNote> placed(const PageRecipe& recipe)
{
    std::vector<PageNote> notes = recipe.notes;
    std::vector<bool> loose(notes.size());
    for (std::size_t k = 0; k < notes.size(); ++k)
        loose[k] = !notes[k].centreMm.has_value();
    if (std::find(loose.begin(), loose.end(), true) == loose.end())
        return notes;

    const PageSize page = pageSizeOf(recipe);
    Random random(pageStreamSeed(recipe.seed, 0));
    for (const double share : TiltShares) {
        for (std::size_t k = 0; k < notes.size(); ++k)
            if (loose[k]) // hundredths of a degree, as the manifest writes the tilt
                notes[k].tilt = std::round(recipe.notes[k].tilt * share * 100.0) / 100.0;
        for (int attempt = 0; attempt < PageTries; ++attempt)
            if (placeAtRandom(notes, loose, page, random))
                return notes;
    }
    if (std::find(loose.begin(), loose.end(), false) == loose.end() && stackLevel(notes, page))
        return notes;
    throw std::invalid_argument("the notes do not fit on the page");
}

} // namespace

bool notesApart(const PageNote& a, const PageNote& b, double gapMm)
{
    for (const PageNote* edges : {&a, &b}) {
        const PointD along = unitAlong(edges->tilt);
        for (const PointD n : {along, PointD{-along.y, along.x}}) {
            const Shadow sa = shadowOf(a, n);
            const Shadow sb = shadowOf(b, n);
            if (std::abs(sa.centre - sb.centre) - sa.half - sb.half >= gapMm)
                return true;
        }
    }
    return false;
}

PageRecipe layOutPage(const PageRecipe& recipe)
{
    PageRecipe laid = recipe;
    laid.notes = placed(recipe);
    const std::vector<std::size_t> order = readingOrder(truthsOf(laid));
    std::vector<PageNote> inOrder;
    for (const std::size_t k : order)
        inOrder.push_back(laid.notes[k]);
    laid.notes = std::move(inOrder);
    return laid;
}

} // namespace kvindo::notegen
