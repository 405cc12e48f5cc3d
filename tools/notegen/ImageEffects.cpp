/*
 * Blurs images with a separable Gaussian and runs a 24-bit image through a JPEG encode and decode.
 * gaussianKernel makes the normalised weights that blurPlane (floats, summed in double) and
 * blurRgb24 (bytes, in 16-bit fixed point) apply first along rows and then along columns,
 * repeating edge pixels outwards. roundTripJpeg copies the image into a QImage, has Qt encode and
 * decode it in memory, and copies the decoded pixels back over the same image.
 */
#include "tools/notegen/ImageEffects.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace kvindo::notegen {

std::vector<double> gaussianKernel(double sigma)
{
    // The negated test also catches NaN, so a zero, negative or NaN sigma gives the one-tap
    // identity kernel, and both blurs then return unchanged.
    if (!(sigma > 0.0))
        return {1.0};
    // Radius examples: sigma 0.5 gives ceil(1.5) = 2, so 5 taps; sigma 0.2 gives ceil(0.6) = 1, so
    // 3 taps, the least a positive sigma can give.
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<double> k(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        const double v = std::exp(-(i * i) / (2.0 * sigma * sigma));
        k[static_cast<std::size_t>(i + radius)] = v;
        sum += v;
    }
    // Dividing by the sum makes the taps add up to 1, so a flat area keeps its value.
    for (double& v : k)
        v /= sum;
    return k;
}

void blurPlane(std::vector<float>& plane, int width, int height, double sigma)
{
    const std::vector<double> k = gaussianKernel(sigma);
    const int r = static_cast<int>(k.size() / 2);
    // r is 0 only for the identity kernel, so there is nothing to do.
    if (r == 0 || width <= 0 || height <= 0)
        return;
    // The horizontal result goes to a second buffer because each output pixel reads neighbours to
    // its left that an in-place pass would already have blurred.
    std::vector<float> tmp(plane.size());
    auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double s = 0.0;
            for (int i = -r; i <= r; ++i)
                s += k[static_cast<std::size_t>(i + r)] * plane[at(std::clamp(x + i, 0, width - 1), y)];
            tmp[at(x, y)] = static_cast<float>(s);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double s = 0.0;
            for (int i = -r; i <= r; ++i)
                s += k[static_cast<std::size_t>(i + r)] * tmp[at(x, std::clamp(y + i, 0, height - 1))];
            plane[at(x, y)] = static_cast<float>(s);
        }
}

void blurRgb24(Image& image, double sigma)
{
    if (image.format() != PixelFormat::Rgb24)
        throw std::invalid_argument("blurRgb24 needs a 24-bit image");
    const std::vector<double> kd = gaussianKernel(sigma);
    const int r = static_cast<int>(kd.size() / 2);
    const int w = image.width();
    const int h = image.height();
    // An empty image or the identity kernel leaves the pixels as they are.
    if (r == 0 || w == 0 || h == 0)
        return;

    // Weights in 16-bit fixed point; the rounding remainder goes to the centre
    // tap so that a flat area stays exactly flat.
    constexpr int Shift = 16;
    std::vector<std::uint32_t> k(kd.size());
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < kd.size(); ++i) {
        // A weight of 0.25 becomes 16384 out of 65536.
        k[i] = static_cast<std::uint32_t>(std::lround(kd[i] * (1 << Shift)));
        total += k[i];
    }
    // Unsigned arithmetic: when the rounded weights sum above 65536 the difference wraps, and
    // adding it lowers the centre tap by the excess, so the weights always total exactly 65536.
    k[static_cast<std::size_t>(r)] += (1u << Shift) - total;
    // Half is added before the shift so that the result rounds to nearest instead of truncating.
    // The largest sum is 65536 × 255 + 32768, well inside 32 bits.
    constexpr std::uint32_t Half = 1u << (Shift - 1);

    // Horizontal pass, one padded row at a time, tap by tap over the whole row.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    // The row is copied with r repeated pixels on each side, so tap t of every output byte i reads
    // padded[t × 3 + i] without a bounds check.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(w + 2 * r) * 3);
    std::vector<std::uint32_t> acc(rowBytes);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = image.row(y);
        for (int x = -r; x < w + r; ++x) {
            const std::uint8_t* src = row + static_cast<std::size_t>(std::clamp(x, 0, w - 1)) * 3;
            std::uint8_t* dst = padded.data() + static_cast<std::size_t>(x + r) * 3;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        std::fill(acc.begin(), acc.end(), Half);
        // Going tap by tap over the whole row keeps the inner loop a plain multiply-add over
        // contiguous bytes; byte i under tap t is the same channel of the pixel t − r to the side.
        for (std::size_t t = 0; t < k.size(); ++t) {
            const std::uint32_t weight = k[t];
            const std::uint8_t* p = padded.data() + t * 3;
            for (std::size_t i = 0; i < rowBytes; ++i)
                acc[i] += weight * p[i];
        }
        // Writing back into the image is fine because the pass reads only the padded copy.
        for (std::size_t i = 0; i < rowBytes; ++i)
            row[i] = static_cast<std::uint8_t>(acc[i] >> Shift);
    }

    // Vertical pass over a window of source rows kept in a ring.
    std::vector<std::uint8_t> ring(rowBytes * k.size());
    // The ring holds one row per tap; a source row s lives in slot ringRow(s + r), and the double
    // modulo keeps the slot in range for the negative indices of the clamped rows above the top.
    auto ringRow = [&](int y) { return ring.data() + static_cast<std::size_t>((y % static_cast<int>(k.size()) + static_cast<int>(k.size())) % static_cast<int>(k.size())) * rowBytes; };
    // Preload rows -r .. r-1 (clamped).
    for (int y = -r; y < r; ++y)
        std::copy_n(image.row(std::clamp(y, 0, h - 1)), rowBytes, ringRow(y + r));
    // The vertical pass writes row y in place. Rows read later are y + r or beyond, clamped to h −
    // 1, and so are never rows already written.
    for (int y = 0; y < h; ++y) {
        const int incoming = y + r;
        // One new row enters per output row; with 2r + 1 slots the window of source rows y − r to
        // y + r always occupies distinct slots.
        std::copy_n(image.row(std::clamp(incoming, 0, h - 1)), rowBytes, ringRow(incoming + r));
        std::fill(acc.begin(), acc.end(), Half);
        for (int t = 0; t < static_cast<int>(k.size()); ++t) {
            const std::uint8_t* src = ringRow(y + t); // ring slot of source row y - r + t
            const std::uint32_t weight = k[static_cast<std::size_t>(t)];
            for (std::size_t i = 0; i < rowBytes; ++i)
                acc[i] += weight * src[i];
        }
        std::uint8_t* dst = image.row(y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            dst[i] = static_cast<std::uint8_t>(acc[i] >> Shift);
    }
}

void roundTripJpeg(Image& image, int quality)
{
    if (image.format() != PixelFormat::Rgb24)
        throw std::invalid_argument("roundTripJpeg needs a 24-bit image");
    const int w = image.width();
    const int h = image.height();
    const auto rowBytes = static_cast<std::size_t>(w) * 3;
    // The pixels are copied row by row because QImage scan lines may be padded.
    QImage encoded(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        std::memcpy(encoded.scanLine(y), image.row(y), rowBytes);
    // The JPEG bytes stay in memory; nothing is written to disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!encoded.save(&buffer, "JPG", quality))
        throw std::runtime_error("cannot encode a scan as JPEG (is Qt's JPEG plugin installed?)");
    QImage decoded;
    if (!decoded.loadFromData(bytes, "JPG"))
        throw std::runtime_error("cannot decode the JPEG of a scan");
    // Qt may decode to another pixel format, so the image is converted before its bytes are
    // copied.
    decoded = decoded.convertToFormat(QImage::Format_RGB888);
    // The size check guards the row copies below against reading past the decoded image.
    if (decoded.width() != w || decoded.height() != h)
        throw std::runtime_error("the JPEG of a scan came back at another size");
    for (int y = 0; y < h; ++y)
        std::memcpy(image.row(y), decoded.constScanLine(y), rowBytes);
}

} // namespace kvindo::notegen
