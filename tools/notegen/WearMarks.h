#pragma once

#include "tools/notegen/NoteLayout.h"

#include <array>

namespace kvindo::notegen {

// The marks wear leaves on a note and where its numbers lie, all in
// millimetres of the printed note read upright (NoteLayout).

// A place on the printed note read upright, in millimetres from its top-left
// corner.
struct PointMm {
    double x = 0.0;
    double y = 0.0;
};

// A fold or crease: a straight line from edge to edge. The paper bent along
// it catches the light in a thin bright ridge on one side and falls into a
// darker band on the other.
struct Fold {
    PointMm from;
    PointMm to;
    double ridgeMm = 0.2;   // width of the bright ridge
    double shadowMm = 0.6;  // width of the dark band
    double light = 0.15;    // share of the way to white the ridge brightens
    double dark = 0.2;      // share the band darkens at its deepest
    int shadowSide = 1;     // the band lies where (to - from) x (point - from) has this sign, the ridge opposite

    // Signed distance of a point from the line, positive on the band's side.
    [[nodiscard]] double sideOf(double x, double y) const noexcept;
};

// A soft blob of tea, coffee or gray dirt, darker at its dried rim, its
// outline wobbling about an ellipse.
struct Stain {
    PointMm centre;
    double radiusX = 5.0;
    double radiusY = 4.0;
    double angle = 0.0;                // radians
    std::array<double, 3> wobble{};    // amplitude of the outline's 2nd, 3rd and 5th harmonic
    std::array<double, 3> phase{};
    double softness = 0.15;            // share of the radius over which the edge fades
    std::array<double, 3> tone{1, 1, 1}; // what each channel is multiplied by at full strength
    double strength = 0.6;

    // How much of the stain covers a point, 0 to 1.
    [[nodiscard]] double cover(double x, double y) const noexcept;
};

// A corner folded over: the triangle of the corner and legs alongX and
// alongY is gone, and the flap lies on the note as its mirror image across
// the fold, showing the paper's other side.
struct DogEar {
    int corner = 0;       // of the printed note: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
    double alongX = 8.0;  // leg along the long edge
    double alongY = 8.0;  // leg along the short edge

    [[nodiscard]] PointMm cornerPoint() const noexcept;
    // The fold's ends, on the long edge and on the short edge.
    [[nodiscard]] PointMm onLongEdge() const noexcept;
    [[nodiscard]] PointMm onShortEdge() const noexcept;
    // The corner mirrored across the fold: the flap's tip.
    [[nodiscard]] PointMm flapTip() const noexcept;
    // Signed distance from the fold, positive on the note's side, negative
    // in the corner that is gone.
    [[nodiscard]] double keptSideOf(double x, double y) const noexcept;
    [[nodiscard]] bool inCut(double x, double y) const noexcept { return keptSideOf(x, y) < 0.0; }
    [[nodiscard]] bool inFlap(double x, double y) const noexcept;
};

// Where the two serial numbers are printed on a front, zone 1 (red) and
// zone 2 (blue), a little grown around their ink.
[[nodiscard]] std::array<layout::RectMm, 2> numberFields() noexcept;

} // namespace kvindo::notegen
