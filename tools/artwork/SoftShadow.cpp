/*
 * Builds a drop shadow in three steps: paint an opaque rectangle into an alpha mask, inset by the
 * spread on every side; blur the mask with repeated box passes along rows and then columns; write
 * the result out as black with that alpha. All six passes of boxPass work in place on one float
 * buffer, so rounding happens only once, at the end.
 */
#include "tools/artwork/SoftShadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvindo::artwork {

namespace {

// One pass of a box blur of half-width Radius along rows (Stride 1) or
// columns (Stride width), values beyond the ends taken as zero.
void boxPass(std::vector<float>& values, int lines, int length, int lineStride, int stride, int radius)
{
    // The line is copied out first because the loop below overwrites base while the window still
    // needs the old values.
    std::vector<float> line(static_cast<std::size_t>(length));
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        float* base = values.data() + static_cast<std::ptrdiff_t>(l) * lineStride;
        for (int i = 0; i < length; ++i)
            line[static_cast<std::size_t>(i)] = base[static_cast<std::ptrdiff_t>(i) * stride];
        float sum = 0.0f;
        // Primes the window for i = 0, which covers indices -radius..radius, the negative ones
        // counting as zero; with radius 5 and scale 1/11, a lone 255 at index 0 spreads into six
        // outputs of about 23.
        for (int i = 0; i <= std::min(radius, length - 1); ++i)
            sum += line[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            base[static_cast<std::ptrdiff_t>(i) * stride] = sum * scale;
            if (i + radius + 1 < length)
                sum += line[static_cast<std::size_t>(i + radius + 1)];
            if (i - radius >= 0)
                sum -= line[static_cast<std::size_t>(i - radius)];
        }
    }
}

} // namespace

QImage softShadow(QSizeF size, double spread)
{
    // The image is the rectangle plus the spread on each side, rounded up: 300 x 200 with spread
    // 14 gives 328 x 228.
    const int w = static_cast<int>(std::ceil(size.width() + 2 * spread));
    const int h = static_cast<int>(std::ceil(size.height() + 2 * spread));
    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(QRectF(spread, spread, size.width(), size.height()), Qt::black);
    }
    std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<std::size_t>(y) * w + x] = mask.constScanLine(y)[x];

    // Three box passes each way come close to a Gaussian that fades out
    // within the spread.
    const int radius = std::max(1, static_cast<int>(std::lround(spread / 3.0)));
    // With spread 14 the radius is lround(4.67) = 5, so three passes reach 15 pixels out, and the
    // alpha stays at full 255 only where the rectangle lies at least that deep.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(alpha, h, w, w, 1, radius);
        boxPass(alpha, w, h, 1, w, radius);
    }

    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Rounding and clamping keep float drift inside 0..255; black with alpha a is already
            // a valid premultiplied pixel.
            const int a = std::clamp(static_cast<int>(std::lround(alpha[static_cast<std::size_t>(y) * w + x])), 0, 255);
            line[x] = qRgba(0, 0, 0, a);
        }
    }
    return out;
}

} // namespace kvindo::artwork
