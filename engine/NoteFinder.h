#pragma once

#include "engine/Image.h"
#include "engine/NoteFrame.h"

#include <vector>

namespace kvindo {

// Finds the notes on a flatbed scan by what sets a note apart from any
// backing, whatever its lightness: the backing (the black glass, a closed
// lid's gray or white) is flat and changes only slowly and without colour,
// a lid's shadow included, while a note is printed all over and tinted. The
// backing is grown from the scan's border through flat blocks of a reduced
// copy, each close in colour to its neighbour; what it cannot reach falls
// into regions, and each region whose rectangle of least area has the
// note's proportions, fills it (along its rows), and has a note's size at 120
// to 360 dpi is a note. Where the scan has room for more, notes are looked
// for by the texture of their paper's fine print, which sets apart paper
// only a few levels darker than a white lid, and then, as on an
// over-exposed scan whose paper is as white as the lid, by the pieces of
// print grown by the margin a note's print leaves along its edges until they
// join into notes. A blank card found by its edge passes as well: which way
// up it lies and whether it is a note at all is left to its mark. The notes
// come in reading order: top to bottom, then left to right.
//
// A region along the scan's border that is printed but too short for a
// whole note is the part of a note that runs off the scan: it is given as
// cut, its frame spanning that part (at(0, 0) to at(150, 65) its corners),
// so that it can be shown but is never read.
struct FoundNote {
    NoteFrame frame;
    bool printed = false; // printed all over, as either side of a note is and a blank card is not
    bool cut = false;     // only the part of a note inside the scan
};
[[nodiscard]] std::vector<FoundNote> findNotesOnScan(const Image& source);

// Whether the scan, beside the notes given, has room for another of the
// size of the largest of them (of a note at 120 dpi without one).
[[nodiscard]] bool roomForAnotherNote(const Image& source, const std::vector<NoteFrame>& notes);

// The whole notes of findNotesOnScan, in reading order.
[[nodiscard]] std::vector<NoteFrame> findNotes(const Image& source);

} // namespace kvindo
