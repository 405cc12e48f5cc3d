#include "engine/NoteFinder.h"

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

// A block is flat when its gray levels vary less than this (a variance):
// the backing's sensor noise and a lid shadow's slope stay below it, a
// note's print and a note's edge go above it.
constexpr double FlatVariance = 40.0;

// Neighbouring blocks of the backing differ by at most this in any
// channel: a lid's shadow or an uneven lid changes slowly from block to
// block, while the edge of a note's paper, however nearly as white as the
// lid, steps further.
constexpr int BackingStep = 6;
// The backing keeps its hue: the differences between its channels (red
// less green, green less blue) stay within this of those along the scan's
// border, however dark a shadow makes it, where a note's paper is tinted.
constexpr int HueTolerance = 7;

// The print of a note comes within about this many pixels of its edges at
// the resolutions of a scan (2 to 4 mm).
constexpr int PrintMarginPx = 24;

// The notes found are left out of the print grown in search of more, with
// this margin round them.
constexpr double FoundNoteMarginMm = 2.0;

// A region is a note when it fills this share of its rectangle ...
constexpr double LeastFill = 0.8;
// ... or this share where the pieces of its print were grown into it (the
// rows, or the hull, of the grown print), as growing them squares a tilted
// note's corners off.
constexpr double LeastGrownFill = 0.8;
// ... its sides are in the note's proportions within this ...
constexpr double AspectTolerance = 0.12;
// ... and its long side is a note's at these resolutions.
constexpr double LeastDpi = 120;
// A note the scan's edge cuts off shows at least this share of the least
// note's area, and fills this share of its rectangle.
constexpr double LeastCutShare = 0.2;
constexpr double LeastCutFill = 0.6;
// At least this share of a note's blocks are printed (not flat), on either
// side of the note (about a seventh at the least, for the plainest back); a
// blank card's are all flat.
constexpr double LeastPrintedShare = 0.05;
constexpr double MostDpi = 360;
constexpr double MmPerInch = 25.4;

// The hue of a colour, as the differences between its channels.
struct Hue {
    int redGreen = 0;
    int greenBlue = 0;
};

Hue hueOf(const ScanBlock& block) { return {block.mean[0] - block.mean[1], block.mean[1] - block.mean[2]}; }

// The backing's hue: the median of the flat blocks' along the border.
Hue backingHue(const ScanBlocks& b)
{
    std::vector<int> redGreen;
    std::vector<int> greenBlue;
    forEachBorderBlock(b, [&](int x, int y) {
        const ScanBlock& block = b.at(x, y);
        if (block.variance < FlatVariance) {
            redGreen.push_back(hueOf(block).redGreen);
            greenBlue.push_back(hueOf(block).greenBlue);
        }
    });
    if (redGreen.empty())
        return {};
    const auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(redGreen), median(greenBlue)};
}

// Whether the backing goes on from one block to its neighbour.
bool backingContinues(const ScanBlock& from, const ScanBlock& to, Hue backing)
{
    if (to.variance >= FlatVariance)
        return false;
    const Hue hue = hueOf(to);
    if (std::abs(hue.redGreen - backing.redGreen) > HueTolerance
        || std::abs(hue.greenBlue - backing.greenBlue) > HueTolerance)
        return false;
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(to.mean[c] - from.mean[c]) > BackingStep)
            return false;
    return true;
}

// 1 for the blocks the backing reaches from the scan's border.
std::vector<std::uint8_t> growBacking(const ScanBlocks& b)
{
    const Hue hue = backingHue(b);
    std::vector<std::uint8_t> backing(b.blocks.size(), 0);
    std::vector<int> stack;
    forEachBorderBlock(b, [&](int x, int y) {
        const int p = y * b.width + x;
        if (backing[static_cast<std::size_t>(p)] == 0 && b.at(x, y).variance < FlatVariance) {
            backing[static_cast<std::size_t>(p)] = 1;
            stack.push_back(p);
        }
    });
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % b.width;
        const int y = p / b.width;
        const ScanBlock& from = b.blocks[static_cast<std::size_t>(p)];
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height)
                continue;
            const int q = ny * b.width + nx;
            if (backing[static_cast<std::size_t>(q)] == 0 && backingContinues(from, b.blocks[static_cast<std::size_t>(q)], hue)) {
                backing[static_cast<std::size_t>(q)] = 1;
                stack.push_back(q);
            }
        }
    }
    return backing;
}

// Grows every set element of `count` lines of `length` elements (element k
// of line l at l * lineStride + k * step) along its line by the radius.
void dilateLines(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, int count, int length,
                 int lineStride, int step, int radius)
{
    for (int line = 0; line < count; ++line) {
        const auto at = [&](int k) { return static_cast<std::size_t>(line * lineStride + k * step); };
        int last = -radius - 1; // the last set element seen before
        for (int k = 0; k < length + radius; ++k) {
            if (k < length && in[at(k)] != 0)
                last = k;
            const int target = k - radius;
            if (target >= 0 && target < length && k - last <= 2 * radius)
                out[at(target)] = 1;
        }
    }
}

// The mask with every set block grown into a square of the given radius:
// along the rows, then along the columns.
std::vector<std::uint8_t> dilated(const std::vector<std::uint8_t>& mask, int width, int height, int radius)
{
    std::vector<std::uint8_t> rows(mask.size(), 0);
    dilateLines(mask, rows, height, width, width, 1, radius);
    std::vector<std::uint8_t> grown(mask.size(), 0);
    dilateLines(rows, grown, width, height, 1, width, radius);
    return grown;
}

// The mask without its specks: set blocks with fewer than two set
// neighbours, as the backing's noise leaves here and there, which growing
// would swell into blobs that join a note to its surroundings.
std::vector<std::uint8_t> withoutSpecks(const std::vector<std::uint8_t>& mask, int width, int height)
{
    std::vector<std::uint8_t> kept(mask.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (mask[p] == 0)
                continue;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height
                        && mask[static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) + static_cast<std::size_t>(nx)] != 0)
                        ++neighbours;
                }
            kept[p] = neighbours >= 2 ? 1 : 0;
        }
    return kept;
}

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
std::optional<FoundNote> noteOfRegion(const ScanBlocks& b, const std::vector<int>& region, double leastFill,
                                      double grownPx)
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
    if (regionArea >= smallestArea && filled >= leastFill * area(rectangle))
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
std::vector<FoundNote> notesOfMask(const ScanBlocks& b, const std::vector<std::uint8_t>& mask, double leastFill,
                                   double grownPx)
{
    std::vector<FoundNote> notes;
    for (const std::vector<int>& region : connectedRegions(mask, b.width, b.height))
        if (std::optional<FoundNote> note = noteOfRegion(b, region, leastFill, grownPx))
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
    notes = notesOfMask(blocks, offTheBacking, LeastFill, 0);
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
    for (const auto& [print, marginPx] : {Look{&despeckled, PrintMarginPx}, Look{&offTheBacking, PrintMarginPx},
                                          Look{&despeckled, 2 * PrintMarginPx}, Look{&offTheBacking, 2 * PrintMarginPx}}) {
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
        for (const FoundNote& note : notesOfMask(blocks, grown, LeastGrownFill, radius * blocks.factor)) {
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
