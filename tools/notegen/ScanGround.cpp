/*
 * Gives each pixel of a scan its background level, before the notes are laid over it. The
 * constructor draws every parameter from Random once, and at() then evaluates them without further
 * draws. The glass's draws come first and the backing's extra draws follow only for a lid backing,
 * so a Black ground consumes the same numbers for a given seed. Each value is clamped to the
 * ground's band: 0 to 35 for the glass, 80 to 200 for gray, 180 to 255 for white.
 */
#include "tools/notegen/ScanGround.h"

#include "tools/notegen/Random.h"

#include <algorithm>
#include <cmath>

namespace kvindo::notegen {

ScanGround::ScanGround(Background background, int width, int height, double pixelsPerMm, Random& random)
    : m_background(background), m_width(width), m_height(height)
{
    // The draws of the glass come first and stay as they always were,
    // so a scan on the glass is the same as before backings existed.
    m_level = random.uniform(4.0, 26.0);
    m_slopeX = random.uniform(-5.0, 5.0);
    m_slopeY = random.uniform(-5.0, 5.0);
    for (double& cast : m_cast)
        cast = random.uniform(-2.0, 2.0);
    if (background == Background::Black)
        return;
    const bool white = background == Background::White;
    // The glass level drawn in 4 to 26 is mapped onto the backing's band. White gives 236 + (level
    // − 15) · 0.5, which is 230.5 to 241.5. Gray gives 140 + (level − 15) · 2, which is 118 to
    // 162.
    m_level = white ? 236.0 + (m_level - 15.0) * 0.5 : 140.0 + (m_level - 15.0) * 2.0;
    m_slopeX *= white ? 1.0 : 2.0;
    m_slopeY *= white ? 1.0 : 2.0;
    m_low = white ? 180.0 : 80.0;
    m_high = white ? 255.0 : 200.0;
    m_unevenness = random.uniform(1.0, 4.0);
    m_phaseX = random.uniform(0.0, 6.28);
    m_phaseY = random.uniform(0.0, 6.28);
    if (random.chance(0.5)) {
        m_shadowEdge = random.uniformInt(0, 3);
        m_shadowWidth = random.uniform(3.0, 12.0) * pixelsPerMm;
        m_shadowDepth = random.uniform(20.0, 70.0);
    }
}

double ScanGround::at(int i, int j) const
{
    // Summed in this order, as the glass always was.
    double g = (m_level + m_slopeY * j / m_height) + m_slopeX * i / m_width;
    if (m_background != Background::Black) {
        // The sine arguments cover only 3 and 2 radians across the scan, less than one period, so
        // this is a slow swell of at most ±m_unevenness.
        g += m_unevenness * std::sin(3.0 * i / m_width + m_phaseX) * std::sin(2.0 * j / m_height + m_phaseY);
        if (m_shadowEdge >= 0) {
            const double distance = m_shadowEdge == 0 ? i
                : m_shadowEdge == 1                   ? j
                : m_shadowEdge == 2                   ? m_width - 1 - i
                                                      : m_height - 1 - j;
            // The shadow ramps linearly from the full depth at the edge to nothing at
            // m_shadowWidth. With depth 40, width 60 and distance 15, the level drops by 30.
            if (distance < m_shadowWidth)
                g -= m_shadowDepth * (1.0 - distance / m_shadowWidth);
        }
    }
    return std::clamp(g, m_low, m_high);
}

} // namespace kvindo::notegen
