/*
 * Paints the help background column by column: each column's colour is its half's edge colour
 * eased towards white, so only x matters and the rows are identical.
 */
#include "tools/artwork/BackgroundStrip.h"

#include <algorithm>
#include <cmath>

namespace kvindo::artwork {

namespace {

// 0 at the edge colour, 1 at white: a smooth ease over the distance.
double towardsWhite(double x, double edge, double white)
{
    const double t = std::clamp((x - edge) / (white - edge), 0.0, 1.0);
    // Smoothstep. For example, x = 55 with edge 0 and white 110 gives t = 0.5 and a share of 0.5.
    return t * t * (3.0 - 2.0 * t);
}

int mix(int edge, double share) { return static_cast<int>(std::lround(edge + (255 - edge) * share)); }

} // namespace

QImage paintBackgroundStrip()
{
    QImage strip(StripWidth, StripHeight, QImage::Format_RGB32);
    for (int x = 0; x < StripWidth; ++x) {
        const bool leftHalf = x < StripWidth / 2;
        const QColor& edge = leftHalf ? StripLeftColour : StripRightColour;
        // The right half measures from its last column, 299, so its share grows leftwards and
        // reaches 1 at column 190.
        const double share = leftHalf ? towardsWhite(x, 0.0, StripWhiteFrom) : towardsWhite(x, StripWidth - 1.0, StripWhiteTo);
        const QRgb colour = qRgb(mix(edge.red(), share), mix(edge.green(), share), mix(edge.blue(), share));
        for (int y = 0; y < StripHeight; ++y)
            strip.setPixel(x, y, colour);
    }
    return strip;
}

} // namespace kvindo::artwork
