#include "engine/NoteFinder.h"

#include "engine/BackingGrowth.h"
#include "engine/BlockMasks.h"
#include "engine/ReadingOrder.h"
#include "engine/RectangleFit.h"
#include "engine/ScanBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kvindo {

namespace {

// The scan is looked at in square blocks, so that its longer side has at
// most this many: about half a millimetre a block on an A4 page at 300 dpi.
constexpr int ReducedSide = 800;

// The print of a note comes within about this many pixels of its edges at
// the resolutions of a scan (2 to 4 mm).
constexpr int PrintMarginPx = 24;

// The notes found are left out of the print grown in search of more, with
// this margin round them.
constexpr double FoundNoteMarginMm = 2.0;

// A region is a note when it fills this share of its rectangle (along its
// rows, or where it was grown from print, by its hull) ...
constexpr double LeastFill = 0.8;
// ... its sides are in the note's proportions within this ...
constexpr double AspectTolerance = 0.12;
// ... and its long side is a note's at these resolutions.
constexpr double LeastDpi = 120;
constexpr double MostDpi = 360;
constexpr double MmPerInch = 25.4;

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

// The mask without the blocks on the notes already found, and a margin
// round them, so that the print of a light note beside them, grown, does
// not join theirs.
std::vector<std::uint8_t> withoutNotes(std::vector<std::uint8_t> mask, const ScanBlocks& b,
                                       const std::vector<NoteFrame>& notes)
{
    for (const NoteFrame& note : notes) {
        const double length = NominalNoteLengthMm + 2 * FoundNoteMarginMm;
        const double breadth = NominalNoteBreadthMm + 2 * FoundNoteMarginMm;
        const NoteFrame wider{note.at(-FoundNoteMarginMm, -FoundNoteMarginMm),
                              {note.alongMm.x * length / NominalNoteLengthMm, note.alongMm.y * length / NominalNoteLengthMm},
                              {note.acrossMm.x * breadth / NominalNoteBreadthMm,
                               note.acrossMm.y * breadth / NominalNoteBreadthMm}};
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const std::size_t p = static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x);
                if (mask[p] != 0 && wider.covers({(x + 0.5) * b.factor, (y + 0.5) * b.factor}))
                    mask[p] = 0;
            }
    }
    return mask;
}

double area(const std::array<Vec2, 4>& r)
{
    return std::hypot(r[1].x - r[0].x, r[1].y - r[0].y) * std::hypot(r[2].x - r[1].x, r[2].y - r[1].y);
}

bool touchesBorder(const ScanBlocks& b, const std::vector<int>& region)
{
    return std::any_of(region.begin(), region.end(), [&](int p) {
        const int x = p % b.width;
        const int y = p / b.width;
        return x == 0 || y == 0 || x == b.width - 1 || y == b.height - 1;
    });
}

// Whether the blocks of a region are printed, as a note's paper is on
// either side and a blank card is not.
bool printedRegion(const ScanBlocks& b, const std::vector<int>& region)
{
    const auto textured = std::count_if(region.begin(), region.end(), [&](int p) {
        return b.blocks[static_cast<std::size_t>(p)].variance >= FlatVariance;
    });
    return static_cast<double>(textured) >= LeastPrintedShare * static_cast<double>(region.size());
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
// grown from what the scan shows, taken off its rectangle again.
std::optional<FoundNote> noteOfRegion(const ScanBlocks& b, const std::vector<int>& region, double grownPx)
{
    const double blockArea = static_cast<double>(b.factor) * b.factor;
    const double smallestLength = NominalNoteLengthMm * LeastDpi / MmPerInch;
    const double smallestArea = smallestLength * smallestLength / NoteAspect * (1 - AspectTolerance) * LeastFill;
    const double regionArea = static_cast<double>(region.size()) * blockArea;
    if (regionArea < LeastCutShare * smallestArea)
        return std::nullopt;
    const RowSpans rows = rowSpansOf(region, b.width, b.height);
    const std::vector<Vec2> hull = convexHull(blockOutline(rows, b.factor));
    if (hull.size() < 3)
        return std::nullopt;
    std::array<Vec2, 4> rectangle = minimumAreaRectangle(hull);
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
            if (dpi >= LeastDpi && dpi <= MostDpi)
                return FoundNote{*frame, printedRegion(b, region), false};
        }
    // Not a whole note: the rest of a note that the scan's edge cuts off,
    // when it lies along the edge, is printed, and is no longer than a note.
    if (!touchesBorder(b, region) || filled < LeastCutFill * area(rectangle) || !printedRegion(b, region))
        return std::nullopt;
    rectangle = longSideFirst(shrunk(rectangle, grownPx));
    const double longest = NominalNoteLengthMm * MostDpi / MmPerInch;
    if (std::hypot(rectangle[1].x - rectangle[0].x, rectangle[1].y - rectangle[0].y) > longest)
        return std::nullopt;
    return FoundNote{frameOfCorners(rectangle), true, true};
}

// The notes among the regions of a mask of blocks.
std::vector<FoundNote> notesOfMask(const ScanBlocks& b, const std::vector<std::uint8_t>& mask, double grownPx)
{
    std::vector<FoundNote> notes;
    for (const std::vector<int>& region : connectedRegions(mask, b.width, b.height))
        if (std::optional<FoundNote> note = noteOfRegion(b, region, grownPx))
            notes.push_back(*note);
    return notes;
}

bool wholeNote(const FoundNote& note) { return !note.cut; }

bool overlap(const FoundNote& a, const FoundNote& b)
{
    return a.frame.covers(b.frame.centre()) || b.frame.covers(a.frame.centre());
}

// The area of a note of the frame, in pixels.
double noteArea(const NoteFrame& f)
{
    return std::abs(f.alongMm.x * f.acrossMm.y - f.alongMm.y * f.acrossMm.x) * NominalNoteLengthMm
        * NominalNoteBreadthMm;
}

} // namespace

bool roomForAnotherNote(const Image& source, const std::vector<NoteFrame>& notes)
{
    const double leastLength = NominalNoteLengthMm * LeastDpi / MmPerInch;
    double largest = leastLength * leastLength / NoteAspect;
    double taken = 0;
    for (const NoteFrame& note : notes) {
        largest = std::max(largest, noteArea(note));
        taken += noteArea(note);
    }
    return static_cast<double>(source.width()) * source.height() - taken >= largest;
}

std::vector<FoundNote> findNotesOnScan(const Image& source)
{
    std::vector<FoundNote> notes;
    if (source.width() < 8 || source.height() < 8)
        return notes;
    const ScanBlocks blocks = measureBlocks(source, ReducedSide);
    std::vector<std::uint8_t> offTheBacking = growBacking(blocks);
    for (std::uint8_t& block : offTheBacking)
        block = block == 0 ? 1 : 0;
    notes = notesOfMask(blocks, offTheBacking, 0);
    // Where a note's light paper is as white as the lid (an over-exposed
    // scan), only its print stands apart, in pieces: grown by the margin
    // that print leaves along a note's edges, the pieces join into the note.
    // Looked for wherever the scan has room for a note beside those found,
    // and taken where they are not those.
    // The print of a note at 300 dpi may leave gaps wider than its margin
    // at 150 dpi: a second look grows the pieces twice as far.
    // Each growth is tried on the print without its specks, then as it is
    // (the faintest print is in specks).
    const std::vector<std::uint8_t> despeckled = withoutSpecks(offTheBacking, blocks.width, blocks.height);
    using Look = std::pair<const std::vector<std::uint8_t>*, int>;
    for (const auto& [print, marginPx] : {Look{&despeckled, PrintMarginPx / 2}, Look{&despeckled, PrintMarginPx},
                                          Look{&offTheBacking, PrintMarginPx}, Look{&despeckled, 2 * PrintMarginPx},
                                          Look{&offTheBacking, 2 * PrintMarginPx}}) {
        std::vector<NoteFrame> wholes;
        for (const FoundNote& note : notes)
            if (wholeNote(note))
                wholes.push_back(note.frame);
        if (!roomForAnotherNote(source, wholes))
            break;
        const int radius = std::max(1, marginPx / blocks.factor);
        const std::vector<std::uint8_t> grown
            = dilated(withoutNotes(*print, blocks, wholes), blocks.width, blocks.height, radius);
        const std::size_t seenBefore = notes.size();
        for (const FoundNote& note : notesOfMask(blocks, grown, radius * blocks.factor)) {
            // A whole note found anew takes the place of a cut note it
            // overlaps (below); anything else seen before stands.
            const bool known = std::any_of(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(seenBefore),
                                           [&](const FoundNote& seen) {
                                               return (wholeNote(seen) || note.cut) && overlap(seen, note);
                                           });
            if (!known)
                notes.push_back(note);
        }
    }
    // What looked like a cut note but holds a whole one found by its print
    // was that note with a stretch of backing the first look could not
    // reach.
    std::erase_if(notes, [&](const FoundNote& cut) {
        return cut.cut && std::any_of(notes.begin(), notes.end(), [&](const FoundNote& whole) {
                   return wholeNote(whole) && overlap(cut, whole);
               });
    });
    std::vector<NoteFrame> frames;
    for (const FoundNote& note : notes)
        frames.push_back(note.frame);
    std::vector<FoundNote> ordered;
    for (const std::size_t k : readingOrder(frames))
        ordered.push_back(notes[k]);
    return ordered;
}

std::vector<NoteFrame> findNotes(const Image& source)
{
    std::vector<NoteFrame> frames;
    for (const FoundNote& note : findNotesOnScan(source))
        if (wholeNote(note))
            frames.push_back(note.frame);
    return frames;
}

} // namespace kvindo
