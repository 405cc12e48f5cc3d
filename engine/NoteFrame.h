#pragma once

#include "engine/NoteLocator.h"

#include <array>

namespace kvindo {

// A point or direction in image pixels, in real numbers.
struct Vec2 {
    double x = 0;
    double y = 0;
};

// Where the note lies, as an affine map from note millimetres to image
// pixels: a note point (x, y), x along the long side from the note's left
// edge and y along the short side from its top edge as it lies in the
// image, is at origin + x * alongMm + y * acrossMm.
struct NoteFrame {
    Vec2 origin;
    Vec2 alongMm;  // one millimetre along the long side, in pixels
    Vec2 acrossMm; // one millimetre along the short side, in pixels

    [[nodiscard]] Vec2 at(double xMm, double yMm) const noexcept
    {
        return {origin.x + xMm * alongMm.x + yMm * acrossMm.x, origin.y + xMm * alongMm.y + yMm * acrossMm.y};
    }

    // The same note turned by 180 degrees: its far corner becomes the origin.
    [[nodiscard]] NoteFrame turned() const noexcept;

    // The note's centre in the image.
    [[nodiscard]] Vec2 centre() const noexcept;

    // Whether an image point lies on the note (150 x 65 mm from the origin).
    [[nodiscard]] bool covers(Vec2 p) const noexcept;
};

// Whether two frames are the same to the bit, so that anything worked out
// from one holds for the other.
[[nodiscard]] bool identical(const NoteFrame& a, const NoteFrame& b) noexcept;

// The frame of a located note: the origin at its top-left corner, the
// directions of its top and left edges, the lengths of a millimetre from
// its scales.
[[nodiscard]] NoteFrame frameOfGeometry(const NoteGeometry& geometry);

// The frame of a rectangle given by its four corners in order around it,
// the first at the origin; the longer of the first two sides is taken as
// the note's long side.
[[nodiscard]] NoteFrame frameOfCorners(const std::array<Vec2, 4>& corners);

} // namespace kvindo
