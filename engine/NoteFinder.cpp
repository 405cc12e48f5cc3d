#include "engine/NoteFinder.h"

#include "engine/BackingGrowth.h"
#include "engine/BlockMasks.h"
#include "engine/BlockTexture.h"
#include "engine/MaskNotes.h"
#include "engine/ReadingOrder.h"
#include "engine/RectangleFit.h"
#include "engine/ScanBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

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

// A textured region covers at least this share of its rectangle: a note's
// paper is textured nearly all over, while the edges of a blank card or a
// sheet, which bend as well, only outline theirs.
constexpr double LeastTexturedCover = 0.5;
// Texture well above the backing's noise sets the printed part of a note's
// paper apart; a look at texture nearer the noise also takes in the fainter
// print of its watermark's field, which the first may leave off, and is
// cleared of the noise's clusters.
constexpr double ClearTexture = 3.0;
constexpr double FaintTexture = 2.0;
// Textured lines up to twice this many blocks wide are thin.
constexpr int ThinLineBlocks = 2;

// Clears the blocks whose centres the note of a frame covers. covers puts a
// point on the note at (dx * acrossMm.y - dy * acrossMm.x) / det
// millimetres along it, and so across; the same numerators times 1 / det
// come within a few units in their last place of those quotients, so that
// covers itself is asked only about a block within Sure millimetres of the
// note's edge.
void clearCovered(BlockMask& off, const ScanBlocks& b, const NoteFrame& f)
{
    constexpr double Sure = 1e-6;
    const double det = f.alongMm.x * f.acrossMm.y - f.alongMm.y * f.acrossMm.x;
    const double inverse = 1 / det;
    const bool quick = std::abs(det) >= 1e-12 && std::isfinite(inverse) && std::isfinite(f.origin.x)
        && std::isfinite(f.origin.y) && std::isfinite(f.alongMm.x) && std::isfinite(f.alongMm.y)
        && std::isfinite(f.acrossMm.x) && std::isfinite(f.acrossMm.y);
    const int width = b.width;
    const int factor = b.factor;
    // Where each block of a row lies: off the note, on it, or so near its
    // edge that covers decides.
    constexpr std::uint8_t Off = 0;
    constexpr std::uint8_t On = 1;
    constexpr std::uint8_t Edge = 2;
    BlockMask side(static_cast<std::size_t>(width), Edge);
    std::uint8_t* const places = side.data();
    for (int y = 0; y < b.height; ++y) {
        const double dy = (y + 0.5) * factor - f.origin.y;
        if (quick)
            for (int x = 0; x < width; ++x) {
                const double dx = (x + 0.5) * factor - f.origin.x;
                const double xMm = (dx * f.acrossMm.y - dy * f.acrossMm.x) * inverse;
                const double yMm = (dy * f.alongMm.x - dx * f.alongMm.y) * inverse;
                const bool near = xMm >= -Sure && xMm <= NominalNoteLengthMm + Sure && yMm >= -Sure
                    && yMm <= NominalNoteBreadthMm + Sure;
                const bool inside = xMm >= Sure && xMm <= NominalNoteLengthMm - Sure && yMm >= Sure
                    && yMm <= NominalNoteBreadthMm - Sure;
                places[x] = inside ? On : near ? Edge : Off;
            }
        std::uint8_t* const row = off.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x)
            if (places[x] == On || (places[x] == Edge && f.covers({(x + 0.5) * factor, (y + 0.5) * factor})))
                row[x] = 0;
    }
}

// The blocks off the notes already found and a margin round them (1 where
// off), so that the print of a light note beside them, grown, does not join
// theirs; worked out anew only when the notes change.
class OffNotes {
public:
    explicit OffNotes(const ScanBlocks& b) : m_blocks(b) {}

    const BlockMask& of(const std::vector<NoteFrame>& notes)
    {
        if (m_off.empty() || !std::equal(notes.begin(), notes.end(), m_notes.begin(), m_notes.end(), identical)) {
            m_notes = notes;
            m_off.assign(m_blocks.blocks.size(), 1);
            for (const NoteFrame& note : notes) {
                const double length = NominalNoteLengthMm + 2 * FoundNoteMarginMm;
                const double breadth = NominalNoteBreadthMm + 2 * FoundNoteMarginMm;
                const NoteFrame wider{
                    note.at(-FoundNoteMarginMm, -FoundNoteMarginMm),
                    {note.alongMm.x * length / NominalNoteLengthMm, note.alongMm.y * length / NominalNoteLengthMm},
                    {note.acrossMm.x * breadth / NominalNoteBreadthMm, note.acrossMm.y * breadth / NominalNoteBreadthMm}};
                clearCovered(m_off, m_blocks, wider);
            }
        }
        return m_off;
    }

private:
    const ScanBlocks& m_blocks;
    std::vector<NoteFrame> m_notes;
    BlockMask m_off;
};

// The mask without the blocks that are not off the notes.
BlockMask withoutNotes(const BlockMask& mask, const BlockMask& off)
{
    BlockMask kept(mask.size());
    std::transform(mask.begin(), mask.end(), off.begin(), kept.begin(),
                   [](std::uint8_t m, std::uint8_t o) { return o != 0 ? m : 0; });
    return kept;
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

// How far a frame's sides are from a note's proportions: the logarithm of
// their ratio of scales, 0 for a note's own.
double proportionError(const NoteFrame& f)
{
    return std::abs(std::log(std::hypot(f.alongMm.x, f.alongMm.y) / std::hypot(f.acrossMm.x, f.acrossMm.y)));
}

} // namespace

bool roomForAnotherNote(const Image& source, const std::vector<NoteFrame>& notes)
{
    const double leastLength = NominalNoteLengthMm * LeastNoteDpi / MmPerInch;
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
    BlockMask offTheBacking = growBacking(blocks);
    for (std::uint8_t& block : offTheBacking)
        block = block == 0 ? 1 : 0;
    notes = notesOfMask(blocks, offTheBacking, 0);
    // Where a note's light paper is nearly as white as the lid, the backing
    // grows into it by steps too small to stop; the fine print all over the
    // paper still sets it apart, as texture. Where the paper is as white as
    // the lid (an over-exposed scan), only its print stands apart, in
    // pieces: grown by the margin that print leaves along a note's edges,
    // the pieces join into the note. The print of a note at 300 dpi may
    // leave gaps wider than its margin at 150 dpi: a later look grows the
    // pieces twice as far. Each growth is tried on the print without its
    // specks, then as it is (the faintest print is in specks).
    // Each look is taken wherever the scan has room for a note beside those
    // found, and what it finds is taken where it is not those.
    // Each mask is made when a look first takes it: on most scans the
    // first look finds the only note there is room for, and the rest are
    // never made.
    enum class Mask { ClearlyTextured, FaintlyTextured, ClearWithoutLines, Despeckled, OffTheBacking };
    std::optional<Texture> texture;
    const auto textureOf = [&]() -> const Texture& {
        if (!texture)
            texture = measureTexture(blocks);
        return *texture;
    };
    std::optional<BlockMask> clearMask;
    const auto clearMaskOf = [&]() -> const BlockMask& {
        if (!clearMask)
            clearMask = textureOf().above(ClearTexture);
        return *clearMask;
    };
    std::array<std::optional<BlockMask>, 4> made;
    const auto maskOf = [&](Mask mask) -> const BlockMask& {
        if (mask == Mask::OffTheBacking)
            return offTheBacking;
        std::optional<BlockMask>& kept = made[static_cast<std::size_t>(mask)];
        if (kept)
            return *kept;
        switch (mask) {
        case Mask::ClearlyTextured: kept = withoutSpecks(clearMaskOf(), blocks.width, blocks.height); break;
        case Mask::FaintlyTextured:
            kept = opened(textureOf().above(FaintTexture), blocks.width, blocks.height, 1);
            break;
        // A straight line where a lid's shadow ends is textured too, and
        // may touch a note lying near the scan's edge: opened wider, the
        // clear texture loses such thin lines and keeps the note.
        case Mask::ClearWithoutLines: kept = opened(clearMaskOf(), blocks.width, blocks.height, ThinLineBlocks); break;
        case Mask::Despeckled:
        case Mask::OffTheBacking: kept = withoutSpecks(offTheBacking, blocks.width, blocks.height); break;
        }
        return *kept;
    };
    struct Look {
        Mask mask;
        int growPx;          // how far the mask is grown
        bool textured;       // the mask reaches as far past a note as texture does
        double leastCover;   // the share of its rectangle a region covers
        bool rivalsLast;     // looks again where the look before it did
    };
    // The faint texture's note and the clear texture's may be the same note,
    // one short of its faint end or the other swollen by the noise beside
    // it: the one nearer a note's proportions stands.
    std::vector<NoteFrame> wholes;
    OffNotes offNotes(blocks);
    std::size_t lastLook = 0;
    for (const Look& look : {Look{Mask::ClearlyTextured, 0, true, LeastTexturedCover, false},
                             Look{Mask::FaintlyTextured, 0, true, LeastTexturedCover, true},
                             Look{Mask::ClearWithoutLines, 0, true, LeastTexturedCover, false},
                             Look{Mask::Despeckled, PrintMarginPx / 2, false, 0, false},
                             Look{Mask::Despeckled, PrintMarginPx, false, 0, false},
                             Look{Mask::OffTheBacking, PrintMarginPx, false, 0, false},
                             Look{Mask::Despeckled, 2 * PrintMarginPx, false, 0, false},
                             Look{Mask::OffTheBacking, 2 * PrintMarginPx, false, 0, false}}) {
        if (!look.rivalsLast) {
            wholes.clear();
            for (const FoundNote& note : notes)
                if (wholeNote(note))
                    wholes.push_back(note.frame);
            lastLook = notes.size();
        }
        if (!roomForAnotherNote(source, wholes))
            break;
        const int radius = look.growPx > 0 ? std::max(1, look.growPx / blocks.factor) : 0;
        const BlockMask* mask = &maskOf(look.mask);
        const int reachBlocks = look.textured ? textureOf().reach : 0;
        BlockMask cleared;
        if (!wholes.empty()) {
            cleared = withoutNotes(*mask, offNotes.of(wholes));
            mask = &cleared;
        }
        BlockMask grown;
        if (radius > 0) {
            grown = dilated(*mask, blocks.width, blocks.height, radius);
            mask = &grown;
        }
        const std::size_t seenBefore = notes.size();
        for (const FoundNote& note :
             notesOfMask(blocks, *mask, (radius + reachBlocks) * blocks.factor, look.leastCover)) {
            if (look.rivalsLast) {
                const auto rival = std::find_if(notes.begin() + static_cast<std::ptrdiff_t>(lastLook),
                                                notes.begin() + static_cast<std::ptrdiff_t>(seenBefore),
                                                [&](const FoundNote& seen) {
                                                    return wholeNote(seen) && wholeNote(note) && overlap(seen, note);
                                                });
                if (rival != notes.begin() + static_cast<std::ptrdiff_t>(seenBefore)) {
                    if (proportionError(note.frame) < proportionError(rival->frame))
                        *rival = note;
                    continue;
                }
            }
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
