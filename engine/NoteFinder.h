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
// to 360 dpi is a note. Where none is, as on an over-exposed scan whose light
// paper is as white as the lid, the pieces of print are grown by the margin
// a note's print leaves along its edges until they join into notes. A blank card passes as well: which way up it lies and whether it is
// a note at all is left to its mark. The notes come in reading order: top to
// bottom, then left to right.
[[nodiscard]] std::vector<NoteFrame> findNotes(const Image& source);

} // namespace kvindo
