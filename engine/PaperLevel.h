#pragma once

#include "engine/Image.h"

namespace kvindo {

// Evens out the paper of a number field in place: every level of the 8-bit
// gray field is divided by the paper's own level around it, so that paper
// reads near 255 wherever it lies and ink keeps its ratio to the paper.
//
// A stain, grime, a fold's shadow or a lid's shadow dims the paper and the
// ink on it alike; a single threshold over the field would then take the
// dimmed paper for ink, or, where the ink has faded, the ink for paper. The
// paper's level is the field's brightness closed over a square wider than
// any stroke (the largest level in reach, then the smallest of those): it
// passes over the figures, follows a stain or a shadow larger than the
// square, and reads a dark region larger than it (the scan's backing where
// a corner is folded away) as a paper of its own, which then holds no ink.
// Where even the paper's level is too dark to be paper, the field is
// paper (255).
//
// `pixelsPerMm` is the field's scale. Fields smaller than a few
// millimetres are left as they are.
void levelPaper(Image& field, double pixelsPerMm);

} // namespace kvindo
