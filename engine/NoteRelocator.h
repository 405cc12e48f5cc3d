#pragma once

#include "engine/Image.h"
#include "engine/NoteFrame.h"
#include "engine/NoteLocator.h"

#include <optional>

namespace kvindo {

// Whether a localisation describes a note at all: sides in the note's
// proportions (150 x 65 mm, within 8 %), corners near right angles, and a
// scale within reach of a scan (50 to 1200 dpi). A degenerate result (a
// note crossing too few of the image's columns, as on a landscape page
// scanned whole) fails this.
[[nodiscard]] bool plausibleGeometry(const NoteGeometry& geometry) noexcept;

// Finds the note anew, at any angle: the largest region of light pixels in
// the scan (a reduced copy of it, for speed) and the rectangle of least
// area around it. The frame's origin is a corner of that rectangle with the
// long side along; which way up the note lies is left to the mark. Empty
// when no light region of a note's proportions is found.
[[nodiscard]] std::optional<NoteFrame> locateLightRectangle(const Image& source);

} // namespace kvindo
