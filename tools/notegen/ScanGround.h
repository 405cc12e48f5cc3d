#pragma once

#include "tools/notegen/NoteRecipe.h"

namespace kvindo::notegen {

class Random;

// The scanner's ground under and around the notes: the glass or a closed
// lid's backing, with a slight slope across the bed, for lid backings a
// slow unevenness and at times the shadow of the lid along one edge. All of
// it is drawn from Random when it is made, the glass's draws first.
class ScanGround {
public:
    ScanGround(Background background, int width, int height, double pixelsPerMm, Random& random);

    // The ground's level at a pixel, before its colour cast.
    [[nodiscard]] double at(int i, int j) const;

    [[nodiscard]] double cast(int channel) const { return m_cast[channel]; }

private:
    Background m_background;
    int m_width;
    int m_height;
    double m_level = 0;
    double m_slopeX = 0;
    double m_slopeY = 0;
    double m_cast[3] = {0, 0, 0};
    double m_low = 0.0;
    double m_high = 35.0;
    double m_unevenness = 0;
    double m_phaseX = 0;
    double m_phaseY = 0;
    int m_shadowEdge = -1; // none
    double m_shadowWidth = 0;
    double m_shadowDepth = 0;
};

} // namespace kvindo::notegen
