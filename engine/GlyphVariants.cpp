/*
 * Redraws a box of a glyph sheet as another face might print it. A drawer copies the box's green
 * levels once. levels() resamples them bilinearly at twice the size, scaled in width and sheared
 * about the middle row. inkBelow thresholds the result, and grown thickens the ink with discs.
 * drawGlyphVariant chains these steps for one variant.
 */
#include "engine/GlyphVariants.h"

#include "engine/ReferenceGlyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

// The sheet is drawn at this many times its size.
constexpr double Zoom = 2.0;

} // namespace

// The digit selects its box in StandardGlyphBoxes; every digit shares the rows GlyphTop to
// GlyphBottom.
GlyphVariantDrawer::GlyphVariantDrawer(const Image& sheet, int digit)
    : GlyphVariantDrawer(sheet, StandardGlyphBoxes[static_cast<std::size_t>(digit)], ReferenceGlyphs::GlyphTop,
                         ReferenceGlyphs::GlyphBottom)
{
}

GlyphVariantDrawer::GlyphVariantDrawer(const Image& sheet, const GlyphBox& box, int top, int bottom)
{
    // Right and bottom are exclusive; a box with no width or height copies nothing. Only the green
    // channel of each pixel is kept.
    m_width = box.Right - box.Left;
    m_height = bottom - top;
    m_level.reserve(static_cast<std::size_t>(std::max(m_width, 0)) * static_cast<std::size_t>(std::max(m_height, 0)));
    for (int y = top; y < bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
            m_level.push_back(static_cast<double>(greenOf(sheet.pixel(x, y))));
}

GlyphVariantDrawer::Levels GlyphVariantDrawer::levels(double widthScale, double shear) const
{
    // Bilinear, paper (255) outside the box.
    const auto sample = [&](int ix, int iy) {
        return ix < 0 || iy < 0 || ix >= m_width || iy >= m_height
            ? 255.0
            : m_level[static_cast<std::size_t>(iy) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(ix)];
    };
    const auto at = [&](double x, double y) {
        const double fx = std::floor(x), fy = std::floor(y);
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        const double ax = x - fx, ay = y - fy;
        const double top = sample(x0, y0) + (sample(x0 + 1, y0) - sample(x0, y0)) * ax;
        const double bottom = sample(x0, y0 + 1) + (sample(x0 + 1, y0 + 1) - sample(x0, y0 + 1)) * ax;
        return top + (bottom - top) * ay;
    };
    const double height = m_height * Zoom;
    const double slant = std::abs(shear) * height;
    Levels out;
    // The width holds the scaled digit and the slant plus one column on each side; the -1 in sx
    // below accounts for the left column.
    out.width = static_cast<int>(std::ceil(m_width * Zoom * widthScale + slant)) + 2;
    out.height = static_cast<int>(height);
    out.level.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // For a positive shear the shift falls from about slant at the top to about 0 at the
        // bottom: 20 rows drawn as 40 with shear 0.25 give slant 10, shift 9.875 at row 0 and
        // 0.125 at row 39.
        const double shift = slant / 2 + shear * (height / 2 - (y + 0.5));
        // Output row y samples source row (y + 0.5) / 2 - 0.5, so row 0 lies a quarter row above
        // the box and blends in a quarter of paper.
        const double sy = (y + 0.5) / Zoom - 0.5;
        for (int x = 0; x < out.width; ++x) {
            const double sx = ((x + 0.5 - 1 - shift) / widthScale) / Zoom - 0.5;
            out.level[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)]
                = at(sx, sy);
        }
    }
    return out;
}

InkMask GlyphVariantDrawer::Levels::inkBelow(double threshold) const
{
    InkMask mask;
    mask.width = width;
    mask.height = height;
    mask.ink.resize(level.size());
    for (std::size_t k = 0; k < level.size(); ++k)
        mask.ink[k] = level[k] < threshold ? 1 : 0;
    return mask;
}

InkMask GlyphVariantDrawer::grown(const InkMask& mask, int radius)
{
    if (radius == 0)
        return mask;
    InkMask out;
    // The mask grows by the radius on every side, so each disc fits inside it.
    out.width = mask.width + 2 * radius;
    out.height = mask.height + 2 * radius;
    out.ink.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    // The disc as a half-width for each row of it.
    std::vector<int> half(static_cast<std::size_t>(2 * radius + 1));
    for (int dy = -radius; dy <= radius; ++dy) {
        int reach = 0;
        // reach is the widest half-width with reach² + dy² within radius²: radius 2 gives rows of
        // 1, 3, 5, 3 and 1 pixels.
        while ((reach + 1) * (reach + 1) + dy * dy <= radius * radius)
            ++reach;
        half[static_cast<std::size_t>(dy + radius)] = reach;
    }
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y))
                continue;
            for (int dy = -radius; dy <= radius; ++dy) {
                const int reach = half[static_cast<std::size_t>(dy + radius)];
                std::uint8_t* row = out.ink.data() + static_cast<std::size_t>(y + radius + dy) * static_cast<std::size_t>(out.width);
                std::fill(row + x + radius - reach, row + x + radius + reach + 1, std::uint8_t{1});
            }
        }
    return out;
}

InkMask drawGlyphVariant(const Image& sheet, int digit, const GlyphVariant& variant)
{
    // Each call builds a fresh drawer and reads the box again; levels, threshold and growth then
    // run in that order.
    const GlyphVariantDrawer drawer(sheet, digit);
    return GlyphVariantDrawer::grown(drawer.levels(variant.widthScale, variant.shear).inkBelow(variant.threshold),
                                     variant.growth);
}

} // namespace kvindo
