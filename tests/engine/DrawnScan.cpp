/*
 * Draws a test scan: a light note-shaped quadrilateral, tilted about the canvas centre, on a
 * darker noisy canvas, and returns it with the exact corners and pixel sizes that tests check
 * against. Millimetre sizes become pixels through the dpi, and the canvas is sized to hold the
 * tilted note's bounding box plus margins. Each pixel is classed by mapping its centre into the
 * note's own along/across frame. Per-channel xorshift noise from a fixed seed makes the output
 * repeat exactly.
 */
#include "DrawnScan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvindo::test {

namespace {

// xorshift32: small, fast and the same on every platform.
class NoiseSource {
public:
    // A zero state would stay zero under the shifts and xors, so a zero seed is replaced by a
    // fixed nonzero one.
    explicit NoiseSource(std::uint32_t seed) : m_state(seed == 0 ? 0x9E3779B9u : seed) {}

    int next(int amplitude) noexcept
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        if (amplitude <= 0)
            return 0;
        // The state advances even when amplitude is zero or less. With amplitude 6 the modulus is
        // 13, so the remainder 0..12 minus 6 gives -6..6.
        return static_cast<int>(m_state % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
    }

private:
    std::uint32_t m_state;
};

} // namespace

DrawnScan drawNoteScan(double dpi, double tiltDegrees, const DrawnScanOptions& options)
{
    const double pxPerMm = dpi / 25.4;
    const double length = options.noteLengthMm * pxPerMm;
    const double height = options.noteHeightMm * pxPerMm;
    const double marginX = options.marginXMm * pxPerMm;
    const double marginY = options.marginYMm * pxPerMm;
    const double skew = options.rightEdgeSkewMm * pxPerMm;
    const double t = tiltDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    // This is the bounding box of a span-by-height rectangle turned by t. At tilt 0 it is exactly
    // span by height. A negative skew does not widen the box.
    const double boxWidth = (length + std::max(skew, 0.0)) * std::fabs(c) + height * std::fabs(s);
    const double boxHeight = (length + std::max(skew, 0.0)) * std::fabs(s) + height * std::fabs(c);
    const int width = static_cast<int>(std::ceil(boxWidth + 2 * marginX));
    const int canvasHeight = static_cast<int>(std::ceil(boxHeight + 2 * marginY));

    DrawnScan scan;
    scan.lengthPx = length;
    scan.heightPx = height;
    // Along the top edge u = (c, s), across it v = (-s, c).
    const PointF centre{(width - 1) / 2.0, (canvasHeight - 1) / 2.0};
    const double span = length + std::max(skew, 0.0);
    // Starts at the centre, steps back half the span along the top edge and half the height
    // against the across direction.
    const PointF topLeft{centre.x - span / 2 * c + height / 2 * s, centre.y - span / 2 * s - height / 2 * c};
    const auto at = [&](double along, double across) {
        return PointF{topLeft.x + along * c - across * s, topLeft.y + along * s + across * c};
    };
    // Only the bottom-right corner moves by the skew, matching the onNote test below.
    scan.corners = {at(0, 0), at(0, height), at(length + skew, height), at(length, 0)};

    scan.image = Image(PixelFormat::Rgb24, width, canvasHeight);
    NoiseSource noise(options.seed);
    for (int y = 0; y < canvasHeight; ++y) {
        std::uint8_t* row = scan.image.row(y);
        for (int x = 0; x < width; ++x) {
            const double dx = x - topLeft.x;
            const double dy = y - topLeft.y;
            const double along = dx * c + dy * s;
            const double across = -dx * s + dy * c;
            // The right boundary runs linearly from length at the top to length + skew at the
            // bottom: with skew 10 px and height 100 px it reaches length + 5 at across 50. The
            // near sides are inclusive and the far sides exclusive.
            const bool onNote = along >= 0 && along < length + skew * across / height && across >= 0 && across < height;
            const int base = onNote ? options.noteGray : options.backgroundGray;
            // Noise is drawn per channel in row-major order, so the same seed gives the same
            // pixels. The clamp keeps noisy levels within 0..255.
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = static_cast<std::uint8_t>(std::clamp(base + noise.next(options.noise), 0, 255));
        }
    }
    return scan;
}

} // namespace kvindo::test
