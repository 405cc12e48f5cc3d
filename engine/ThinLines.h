#pragma once

#include "engine/Image.h"

namespace kvindo {

// The ink of a number field (8-bit, 0 for ink, 255 for paper) without the
// marks that lie across it rather than belong to its characters: a hair or
// a fold's crease on the glass, a stain's dried rim, the edge of a corner
// folded away.
//
// With a lineWidth, what a square of side lineWidth + 1 does not fit in
// goes first (lines up to lineWidth pixels thick). Then whatever ink
// touches the field's edge goes: the characters lie inside the field, a
// mark runs off it. The figures' own thin strokes, lost with the lines, are
// grown back from what is left, a few pixels along the ink: a line going
// on across the paper stays gone, a serif or a hairline joining two stems
// comes back. With lineWidth 0 only the ink touching the edge goes.
[[nodiscard]] Image withoutThinLines(const Image& ink, int lineWidth);

} // namespace kvindo
