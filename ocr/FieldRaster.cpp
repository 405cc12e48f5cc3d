/*
 * Prepares a field image for recognition in a fixed order. It becomes a row-major 8-bit gray
 * raster, then the rows from first to last ink are measured as the glyph height. The raster is
 * rescaled when that height lies outside MinGlyphHeight to MaxGlyphHeight, and finally a white
 * margin of FieldMargin is added on every side. Enlarging interpolates bilinearly, while shrinking
 * averages the source pixels each target pixel covers; a field with no pixels or no ink gives no
 * raster.
 */
#include "ocr/FieldRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace kvindo::ocr {

namespace {

// A gray level below this is ink; the field comes binarised, so any middle
// value will do.
constexpr std::uint8_t InkBelow = 128;

std::size_t indexOf(const FieldRaster& raster, int x, int y)
{
    // The row-major offset is computed in size_t so that y * width cannot overflow int on a large
    // field.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) + static_cast<std::size_t>(x);
}

FieldRaster grayOf(const Image& image)
{
    FieldRaster gray{image.width(), image.height(), {}};
    gray.pixels.resize(static_cast<std::size_t>(gray.width) * static_cast<std::size_t>(gray.height));
    auto out = gray.pixels.begin();
    for (int y = 0; y < gray.height; ++y) {
        // Gray images copy their row bytes unchanged; other formats go pixel by pixel through
        // GrayLevel.
        if (image.isGray()) {
            out = std::copy_n(image.row(y), gray.width, out);
            continue;
        }
        for (int x = 0; x < gray.width; ++x)
            *out++ = GrayLevel(image.pixelInside(x, y));
    }
    return gray;
}

// Rows from the first to the last one holding ink; 0 for a field without ink.
int inkHeight(const FieldRaster& gray)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < gray.height; ++y) {
        const auto row = gray.pixels.begin() + static_cast<std::ptrdiff_t>(indexOf(gray, 0, y));
        if (std::any_of(row, row + gray.width, [](std::uint8_t v) { return v < InkBelow; })) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

double scaleFor(const FieldRaster& gray, int glyphHeight)
{
    // glyphHeight is positive here because the caller returns earlier on 0. Too tall glyphs shrink
    // to exactly MaxGlyphHeight and heights in range stay as they are. Short glyphs are enlarged
    // toward MinGlyphHeight, but only as far as keeps the longer side within MaxScaledSide, and
    // never below 1. A glyph of half MinGlyphHeight asks for scale 2; if twice the longer side
    // exceeds MaxScaledSide, the scale becomes MaxScaledSide / longest instead.
    if (glyphHeight > MaxGlyphHeight)
        return static_cast<double>(MaxGlyphHeight) / glyphHeight;
    if (glyphHeight >= MinGlyphHeight)
        return 1.0;
    const double scale = static_cast<double>(MinGlyphHeight) / glyphHeight;
    const int longest = std::max(gray.width, gray.height);
    return std::max(1.0, std::min(scale, static_cast<double>(MaxScaledSide) / longest));
}

// Source positions and weight of bilinear interpolation along one axis.
struct Tap {
    int low = 0;
    int high = 0;
    double weight = 0; // of high
};

std::vector<Tap> bilinearTaps(int sourceSize, int targetSize, double scale)
{
    std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        // Target pixel centres are mapped onto source centres and clamped to the edges. With scale
        // 2, i = 1 gives 0.25 (low 0, high 1, weight 0.25), and i = 0 gives -0.25, clamped to 0.
        const double s = std::clamp((i + 0.5) / scale - 0.5, 0.0, sourceSize - 1.0);
        const int low = static_cast<int>(s);
        // high is held to the last pixel so that reads at the far edge stay inside the source;
        // there the weight is 0.
        taps[static_cast<std::size_t>(i)] = {low, std::min(low + 1, sourceSize - 1), s - low};
    }
    return taps;
}

FieldRaster enlarged(const FieldRaster& gray, FieldRaster out, double scale)
{
    const auto cols = bilinearTaps(gray.width, out.width, scale);
    const auto rows = bilinearTaps(gray.height, out.height, scale);
    auto px = out.pixels.begin();
    for (const Tap& r : rows) {
        for (const Tap& c : cols) {
            const double top = gray.pixels[indexOf(gray, c.low, r.low)] * (1 - c.weight)
                + gray.pixels[indexOf(gray, c.high, r.low)] * c.weight;
            const double bottom = gray.pixels[indexOf(gray, c.low, r.high)] * (1 - c.weight)
                + gray.pixels[indexOf(gray, c.high, r.high)] * c.weight;
            *px++ = static_cast<std::uint8_t>(std::lround(top * (1 - r.weight) + bottom * r.weight));
        }
    }
    return out;
}

// Each target pixel is the mean of the source pixels it covers, so thin
// strokes neither break up nor alias away.
FieldRaster shrunk(const FieldRaster& gray, FieldRaster out, double scale)
{
    auto span = [scale](int i, int sourceSize) {
        // Target pixel i covers source pixels from i / scale up to (i + 1) / scale, at least one
        // and never past the edge. With scale 0.5, i = 3 covers pixels 6 and 7.
        const int low = std::min(static_cast<int>(i / scale), sourceSize - 1);
        const int high = std::clamp(static_cast<int>((i + 1) / scale), low + 1, sourceSize);
        return std::pair{low, high};
    };
    auto px = out.pixels.begin();
    for (int y = 0; y < out.height; ++y) {
        const auto [y0, y1] = span(y, gray.height);
        for (int x = 0; x < out.width; ++x) {
            const auto [x0, x1] = span(x, gray.width);
            unsigned sum = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    sum += gray.pixels[indexOf(gray, sx, sy)];
            const auto count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            *px++ = static_cast<std::uint8_t>((sum + count / 2) / count);
        }
    }
    return out;
}

FieldRaster scaled(const FieldRaster& gray, double scale)
{
    FieldRaster out;
    // Sides are rounded and kept at least 1, so even a very strong shrink leaves one pixel.
    out.width = std::max(1, static_cast<int>(std::lround(gray.width * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(gray.height * scale)));
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    return scale >= 1.0 ? enlarged(gray, std::move(out), scale) : shrunk(gray, std::move(out), scale);
}

FieldRaster withMargin(const FieldRaster& gray, int margin)
{
    FieldRaster out{gray.width + 2 * margin, gray.height + 2 * margin, {}};
    // The margin is white (255), which is above the ink threshold; a 100 × 40 field with margin 4
    // becomes 108 × 48.
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 255);
    for (int y = 0; y < gray.height; ++y)
        std::copy_n(gray.pixels.begin() + static_cast<std::ptrdiff_t>(indexOf(gray, 0, y)), gray.width,
                    out.pixels.begin() + static_cast<std::ptrdiff_t>(indexOf(out, margin, y + margin)));
    return out;
}

} // namespace

std::optional<FieldRaster> prepareFieldRaster(const Image& field)
{
    if (field.empty())
        return std::nullopt;
    FieldRaster gray = grayOf(field);
    const int glyphHeight = inkHeight(gray);
    if (glyphHeight == 0)
        return std::nullopt;
    if (const double scale = scaleFor(gray, glyphHeight); scale != 1.0)
        gray = scaled(gray, scale);
    return withMargin(gray, FieldMargin);
}

} // namespace kvindo::ocr
