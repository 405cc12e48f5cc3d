#pragma once

#include <QColor>
#include <QImage>

namespace kvindo::artwork {

// The help page's background, tiled by the viewer: a 300 x 5 strip, light
// blue at both edges, white in the middle, every row alike.
inline constexpr int StripWidth = 300;
inline constexpr int StripHeight = 5;
inline constexpr int StripWhiteFrom = 110;
inline constexpr int StripWhiteTo = 190;
inline const QColor StripLeftColour(197, 232, 252);
inline const QColor StripRightColour(201, 231, 255);

[[nodiscard]] QImage paintBackgroundStrip();

} // namespace kvindo::artwork
