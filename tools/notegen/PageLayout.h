#pragma once

#include "tools/notegen/NotePage.h"

namespace kvindo::notegen {

// What the seeded search keeps around the notes it places: this much of the
// page's ground inside the page's edge, and this much between two notes.
inline constexpr double PageMarginMm = 2.0;
inline constexpr double NoteGapMm = 5.0;

// The two placed notes lie at least gapMm apart: some edge direction of
// either has their outlines' shadows on it that far apart (which, for two
// rectangles, means the notes are at least that far from each other).
[[nodiscard]] bool notesApart(const PageNote& a, const PageNote& b, double gapMm);

// The recipe as it is drawn: every note placed, in reading order. Notes with
// a centre keep it and their tilt. The others are placed by a search drawn
// from the page's seed: random centres that keep the whole note PageMarginMm
// inside the page and NoteGapMm away from every note placed, tried a bounded
// number of times; where their tilts leave no room, they are tried with
// their tilts reduced step by step to level, and level notes without a
// placed one among them are at last stacked down the page's middle. Throws
// std::invalid_argument when even that does not fit. The same recipe gives
// the same result.
[[nodiscard]] PageRecipe layOutPage(const PageRecipe& recipe);

} // namespace kvindo::notegen
