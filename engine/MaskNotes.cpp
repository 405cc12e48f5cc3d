#include "engine/MaskNotes.h"

#include "engine/BackingGrowth.h"
#include "engine/BlockRegions.h"
#include "engine/RectangleFit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace kvindo {

namespace {

// A region is a note when it fills this share of its rectangle (along its
// rows, or where it was grown from print, by its hull) ...
constexpr double LeastFill = 0.8;
// ... its sides are in the note's proportions within this ...
constexpr double AspectTolerance = 0.12;
// ... and its long side is a note's at these resolutions (LeastNoteDpi
// and this).
constexpr double MostDpi = 360;

// A note the scan's edge cuts off shows at least this share of the least
// note's area, and fills this share of its rectangle.
constexpr double LeastCutShare = 0.2;
constexpr double LeastCutFill = 0.6;
// At least this share of a note's blocks are printed (not flat), on either
// side of the note (about a seventh at the least, for the plainest back); a
// blank card's are all flat.
constexpr double LeastPrintedShare = 0.05;

// The area of a polygon given by its corners in order (the shoelace sum).
double polygonArea(const std::vector<Vec2>& corners)
{
    double twice = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Vec2& a = corners[k];
        const Vec2& b = corners[(k + 1) % corners.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

double area(const std::array<Vec2, 4>& r)
{
    return std::hypot(r[1].x - r[0].x, r[1].y - r[0].y) * std::hypot(r[2].x - r[1].x, r[2].y - r[1].y);
}

bool touchesBorder(const ScanBlocks& b, std::span<const BlockRun> runs)
{
    return std::any_of(runs.begin(), runs.end(), [&](const BlockRun& run) {
        return run.y == 0 || run.y == b.height - 1 || run.left == 0 || run.right == b.width - 1;
    });
}

// Whether the blocks of a region are printed, as a note's paper is on
// either side and a blank card is not.
bool printedRegion(const ScanBlocks& b, std::span<const BlockRun> runs, std::size_t blocks)
{
    std::size_t textured = 0;
    for (const BlockRun& run : runs)
        for (int x = run.left; x <= run.right; ++x)
            if (b.at(x, run.y).variance >= FlatVariance)
                ++textured;
    return static_cast<double>(textured) >= LeastPrintedShare * static_cast<double>(blocks);
}

// The rectangle with its sides moved in by what growing a region by a
// square of the given half-width adds to a side at the rectangle's angle.
std::array<Vec2, 4> shrunk(std::array<Vec2, 4> r, double grownPx)
{
    const Vec2 centre{(r[0].x + r[2].x) / 2, (r[0].y + r[2].y) / 2};
    const double angle = std::atan2(r[1].y - r[0].y, r[1].x - r[0].x);
    const double by = grownPx * (std::abs(std::cos(angle)) + std::abs(std::sin(angle)));
    for (Vec2& corner : r) {
        // Each corner moves in along both sides that meet there.
        const double dx = corner.x - centre.x;
        const double dy = corner.y - centre.y;
        const double along = dx * std::cos(angle) + dy * std::sin(angle);
        const double across = -dx * std::sin(angle) + dy * std::cos(angle);
        const double a = along - std::copysign(std::min(by, std::abs(along)), along);
        const double c = across - std::copysign(std::min(by, std::abs(across)), across);
        corner = {centre.x + a * std::cos(angle) - c * std::sin(angle), centre.y + a * std::sin(angle) + c * std::cos(angle)};
    }
    return r;
}

// The note a region of blocks shows, if it shows one: a whole note, or the
// part of a note that runs off the scan. grownPx: how far the region was
// grown from what the scan shows, taken off its rectangle again;
// leastCover: the share of its rectangle the region itself must cover.
std::optional<FoundNote> noteOfRegion(const ScanBlocks& b, std::span<const BlockRun> runs, std::size_t blocks,
                                      double grownPx, double leastCover)
{
    const double blockArea = static_cast<double>(b.factor) * b.factor;
    const double smallestLength = NominalNoteLengthMm * LeastNoteDpi / MmPerInch;
    const double smallestArea = smallestLength * smallestLength / NoteAspect * (1 - AspectTolerance) * LeastFill;
    const double regionArea = static_cast<double>(blocks) * blockArea;
    if (regionArea < LeastCutShare * smallestArea)
        return std::nullopt;
    const RowSpans rows = rowSpansOf(runs, b.height);
    const std::vector<Vec2> hull = convexHull(blockOutline(rows, b.factor));
    if (hull.size() < 3)
        return std::nullopt;
    std::array<Vec2, 4> rectangle = minimumAreaRectangle(hull);
    if (regionArea < leastCover * area(rectangle))
        return std::nullopt;
    // Filled in along its rows, so that unprinted paper inside a note found
    // by its print counts as the note's.
    // Grown from print alone, a note's outline is its print's: the hull of
    // the pieces, from the serial numbers at one end to the face value at
    // the other, fills its rectangle where the rows between them need not.
    const double filled = grownPx > 0 ? std::max(rows.filledBlocks() * blockArea, polygonArea(hull))
                                      : rows.filledBlocks() * blockArea;
    if (regionArea >= smallestArea && filled >= LeastFill * area(rectangle))
        if (const std::optional<NoteFrame> frame = noteFrameOfRectangle(shrunk(rectangle, grownPx), AspectTolerance)) {
            const double dpi = std::hypot(frame->alongMm.x, frame->alongMm.y) * MmPerInch;
            if (dpi >= LeastNoteDpi && dpi <= MostDpi)
                return FoundNote{*frame, printedRegion(b, runs, blocks), false};
        }
    // Not a whole note: the rest of a note that the scan's edge cuts off,
    // when it lies along the edge, is printed, and is no longer than a note.
    if (!touchesBorder(b, runs) || filled < LeastCutFill * area(rectangle) || !printedRegion(b, runs, blocks))
        return std::nullopt;
    rectangle = longSideFirst(shrunk(rectangle, grownPx));
    const double longest = NominalNoteLengthMm * MostDpi / MmPerInch;
    if (std::hypot(rectangle[1].x - rectangle[0].x, rectangle[1].y - rectangle[0].y) > longest)
        return std::nullopt;
    return FoundNote{frameOfCorners(rectangle), true, true};
}

} // namespace

std::vector<FoundNote> notesOfMask(const ScanBlocks& b, const BlockMask& mask, double grownPx,
                                   double leastCover)
{
    std::vector<FoundNote> notes;
    const BlockRegions regions = connectedRegions(mask, b.width, b.height);
    for (std::size_t k = 0; k < regions.size(); ++k)
        if (std::optional<FoundNote> note = noteOfRegion(b, regions.runs(k), regions.blocks(k), grownPx, leastCover))
            notes.push_back(*note);
    return notes;
}

} // namespace kvindo
