#pragma once

#include <QColor>
#include <QRectF>

#include <vector>

class QPainter;

namespace kvindo::app {

struct PieSlice {
    double value = 0;
    QColor colour;
};

// How the pie is seen: the chart's 3-D settings. The projection is parallel
// (no perspective); the pie is stretched to the shape of its area, as a
// chart fills its panel, and then tilted towards the viewer.
struct PieView {
    double depthPercent = 25;   // thickness of the pie, per cent of its size across
    double elevation = 315;     // degrees: 270 looks straight down, 360 edge-on
    double rotation = 360;      // turn around the pie's own axis, degrees; 360 is none
    double startAngle = 315;    // where the first slice starts, degrees counter-clockwise from 3 o'clock
    double zoomPercent = 90;    // share of the area the pie takes
};

// Where the pie lands in its area: the ellipse of its top face and the
// height of the side wall under it. The bottom face is the top moved down by
// the depth; top and wall together fit inside the zoomed area, centred.
struct PieLayout {
    QRectF top;
    double depth = 0;

    [[nodiscard]] QRectF bottom() const { return top.translated(0, depth); }
};

[[nodiscard]] PieLayout layoutPie3D(const QRectF& area, const PieView& view = {});

// Paints a 3-D pie into the area: a soft shadow under it, the front side
// wall shaded darker than the tops, then the top faces with their slice
// edges. Slices go counter-clockwise in the order given from the start
// angle; a slice whose value is 0 (or negative) is drawn not at all, and when
// no slice has a value nothing is drawn.
void paintPie3D(QPainter& painter, const QRectF& area, const std::vector<PieSlice>& slices, const PieView& view = {});

} // namespace kvindo::app
