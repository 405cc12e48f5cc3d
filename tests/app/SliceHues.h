#pragma once

#include <QRgb>

#include <cstdlib>

namespace kvindo::app::test {

enum class Hue { Other, Navy, Yellow, Red };

// Which slice colour of a pie a pixel shows, whatever its shading; gray and
// black (background, shadow, edges) are Other.
inline Hue hueOf(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (b > r + 35 && b > g + 35)
        return Hue::Navy;
    if (r > b + 50 && g > b + 50 && std::abs(r - g) < 40)
        return Hue::Yellow;
    if (r > g + 50 && r > b + 50)
        return Hue::Red;
    return Hue::Other;
}

} // namespace kvindo::app::test
