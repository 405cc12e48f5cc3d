#include "engine/GlyphVariants.h"

#include "engine/ReferenceGlyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

// One digit's box of the sheet as gray levels.
struct GrayGlyph {
    int width = 0;
    int height = 0;
    std::vector<double> level;

    [[nodiscard]] double at(double x, double y) const noexcept
    {
        // Bilinear, paper (255) outside.
        const double fx = std::floor(x), fy = std::floor(y);
        const auto sample = [&](int ix, int iy) {
            return ix < 0 || iy < 0 || ix >= width || iy >= height ? 255.0
                                                                   : level[static_cast<std::size_t>(iy) * width + ix];
        };
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        const double ax = x - fx, ay = y - fy;
        const double top = sample(x0, y0) + (sample(x0 + 1, y0) - sample(x0, y0)) * ax;
        const double bottom = sample(x0, y0 + 1) + (sample(x0 + 1, y0 + 1) - sample(x0, y0 + 1)) * ax;
        return top + (bottom - top) * ay;
    }
};

GrayGlyph glyphOfSheet(const Image& sheet, const GlyphBox& box)
{
    GrayGlyph glyph;
    glyph.width = box.Right - box.Left;
    glyph.height = ReferenceGlyphs::GlyphBottom - ReferenceGlyphs::GlyphTop;
    for (int y = ReferenceGlyphs::GlyphTop; y < ReferenceGlyphs::GlyphBottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
            glyph.level.push_back(static_cast<double>(greenOf(sheet.pixel(x, y))));
    return glyph;
}

// The glyph drawn at twice its size with the variant's changes, as a mask.
InkMask drawVariant(const GrayGlyph& glyph, const GlyphVariant& v)
{
    constexpr double Zoom = 2.0;
    const double height = glyph.height * Zoom;
    const double slant = std::abs(v.shear) * height;
    InkMask mask;
    mask.width = static_cast<int>(std::ceil(glyph.width * Zoom * v.widthScale + slant)) + 2;
    mask.height = static_cast<int>(height);
    mask.ink.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    for (int y = 0; y < mask.height; ++y) {
        const double shift = slant / 2 + v.shear * (height / 2 - (y + 0.5));
        for (int x = 0; x < mask.width; ++x) {
            const double sx = ((x + 0.5 - 1 - shift) / v.widthScale) / Zoom - 0.5;
            const double sy = (y + 0.5) / Zoom - 0.5;
            mask.ink[static_cast<std::size_t>(y) * mask.width + x] = glyph.at(sx, sy) < v.threshold ? 1 : 0;
        }
    }
    return mask;
}

// The mask with every ink pixel grown into a disc of the given radius: the
// heavy strokes of a bolder face, whose counters close up.
InkMask grown(const InkMask& mask, int radius)
{
    InkMask out = mask;
    out.width = mask.width + 2 * radius;
    out.height = mask.height + 2 * radius;
    out.ink.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (!mask.at(x, y))
                continue;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius)
                        out.ink[static_cast<std::size_t>(y + radius + dy) * out.width + x + radius + dx] = 1;
        }
    return out;
}

} // namespace

InkMask drawGlyphVariant(const Image& sheet, int digit, const GlyphVariant& variant)
{
    const GrayGlyph glyph = glyphOfSheet(sheet, StandardGlyphBoxes[static_cast<std::size_t>(digit)]);
    const InkMask drawn = drawVariant(glyph, variant);
    return variant.growth == 0 ? drawn : grown(drawn, variant.growth);
}

} // namespace kvindo
