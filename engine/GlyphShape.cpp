/*
 * Turns an ink mask into a GlyphShape. The mask is first cropped to its ink, then measured for
 * aspect, ink share and side profiles. It is then drawn by area into a ShapeSide square, blurred
 * and normalised, so that two shapes compare by a plain dot product. shapeCorrelation and
 * profileDistance are the two comparisons, one on cells and one on profiles.
 */
#include "engine/GlyphShape.h"

#include <algorithm>
#include <cmath>

namespace kvindo {

InkMask cropToInk(const InkMask& mask)
{
    // The bounds start inverted, so right stays -1 when no pixel is ink, and a mask of width 0 is
    // returned.
    int left = mask.width, right = -1, top = mask.height, bottom = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    InkMask out;
    if (right < 0)
        return out;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.ink.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.ink[static_cast<std::size_t>(y) * out.width + x] = mask.at(left + x, top + y) ? 1 : 0;
    return out;
}

GlyphShape glyphShape(const InkMask& input)
{
    GlyphShape shape;
    const InkMask mask = cropToInk(input);
    // Width 0 comes only from a mask with no ink; the shape then stays empty with every value
    // zero.
    if (mask.width == 0)
        return shape;
    shape.empty = false;
    shape.aspect = static_cast<double>(mask.width) / mask.height;
    std::size_t inkPixels = 0;
    for (const std::uint8_t v : mask.ink)
        inkPixels += v != 0 ? 1 : 0;
    shape.inkShare = static_cast<double>(inkPixels) / mask.ink.size();
    for (int band = 0; band < GlyphShape::ProfileBands; ++band) {
        // Bands split the height evenly and each covers at least one row, so with fewer than
        // twelve rows neighbouring bands read the same row: height 6 puts bands 0 and 1 both on
        // row 0.
        const int top = band * mask.height / GlyphShape::ProfileBands;
        const int bottom = std::max(top + 1, (band + 1) * mask.height / GlyphShape::ProfileBands);
        // Both depths start at the full width, so a band with no ink reads 1; from each side the
        // smallest depth over the band's rows is kept.
        int left = mask.width, right = mask.width;
        for (int y = top; y < bottom && y < mask.height; ++y) {
            for (int x = 0; x < mask.width; ++x)
                if (mask.at(x, y)) {
                    left = std::min(left, x);
                    break;
                }
            for (int x = mask.width - 1; x >= 0; --x)
                if (mask.at(x, y)) {
                    right = std::min(right, mask.width - 1 - x);
                    break;
                }
        }
        shape.profile[static_cast<std::size_t>(band)] = static_cast<float>(left) / mask.width;
        shape.profile[static_cast<std::size_t>(GlyphShape::ProfileBands + band)] = static_cast<float>(right) / mask.width;
    }

    // Every mask pixel is a square of side `scale` in the shape's cells; its
    // ink is spread over the cells it covers by area.
    const double scale = static_cast<double>(ShapeSide) / std::max(mask.height, mask.width);
    // The longer side spans ShapeSide: a mask 10 wide and 20 tall gets scale 1.2, is drawn 12 wide
    // and starts at left 6, top 0.
    const double drawnWidth = mask.width * scale;
    const double left = (ShapeSide - drawnWidth) / 2;
    const double top = (ShapeSide - mask.height * scale) / 2;
    std::array<double, ShapeSide * ShapeSide> cells{};
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y))
                continue;
            const double x0 = left + x * scale, x1 = x0 + scale;
            const double y0 = top + y * scale, y1 = y0 + scale;
            // Each ink pixel covers the cells from the floor of its start to the ceiling of its
            // end, clipped to the square; each cell gains the overlapping area ox * oy.
            for (int cy = std::max(0, static_cast<int>(y0)); cy < std::min(ShapeSide, static_cast<int>(std::ceil(y1))); ++cy) {
                const double oy = std::min(y1, cy + 1.0) - std::max(y0, static_cast<double>(cy));
                for (int cx = std::max(0, static_cast<int>(x0)); cx < std::min(ShapeSide, static_cast<int>(std::ceil(x1)));
                     ++cx) {
                    const double ox = std::min(x1, cx + 1.0) - std::max(x0, static_cast<double>(cx));
                    if (ox > 0 && oy > 0)
                        cells[static_cast<std::size_t>(cy) * ShapeSide + cx] += ox * oy;
                }
            }
        }
    // A 3 x 3 blur (1 2 1 in each direction), so that strokes a cell apart
    // in two faces still overlap.
    std::array<double, ShapeSide * ShapeSide> blurred{};
    for (int y = 0; y < ShapeSide; ++y)
        for (int x = 0; x < ShapeSide; ++x) {
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < ShapeSide && sy < ShapeSide)
                        sum += cells[static_cast<std::size_t>(sy) * ShapeSide + sx] * (2 - std::abs(dx)) * (2 - std::abs(dy));
                }
            // The weights 1 2 1 by 1 2 1 sum to 16; at the border the missing neighbours add
            // nothing.
            blurred[static_cast<std::size_t>(y) * ShapeSide + x] = sum / 16;
        }
    double mean = 0;
    for (const double v : blurred)
        mean += v;
    mean /= blurred.size();
    double norm = 0;
    for (const double v : blurred)
        norm += (v - mean) * (v - mean);
    norm = std::sqrt(norm);
    // Subtracting the mean and dividing by the Euclidean length gives unit vectors whose dot
    // product is their correlation; a square with no variation gets all zeros.
    for (std::size_t i = 0; i < blurred.size(); ++i)
        shape.cells[i] = norm > 0 ? static_cast<float>((blurred[i] - mean) / norm) : 0.0F;
    return shape;
}

double shapeCorrelation(const GlyphShape& a, const GlyphShape& b) noexcept
{
    // Eight running sums, so that the compiler can keep them in one vector
    // register (a single sum would have to be added up in order).
    std::array<float, 8> sums{};
    // The 576 cells form 72 blocks of eight, so the stride leaves no remainder.
    for (std::size_t i = 0; i < a.cells.size(); i += sums.size())
        for (std::size_t k = 0; k < sums.size(); ++k)
            sums[k] += a.cells[i + k] * b.cells[i + k];
    double sum = 0;
    for (const float s : sums)
        sum += s;
    // Empty shapes hold zero cells and correlate 0 with anything.
    return sum;
}

double profileDistance(const GlyphShape& a, const GlyphShape& b) noexcept
{
    double sum = 0;
    for (std::size_t i = 0; i < a.profile.size(); ++i)
        sum += std::abs(a.profile[i] - b.profile[i]);
    // The mean absolute difference over all 24 entries, left and right profiles together.
    return sum / a.profile.size();
}

} // namespace kvindo
