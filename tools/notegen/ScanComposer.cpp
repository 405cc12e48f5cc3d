#include "tools/notegen/ScanComposer.h"

#include "tools/notegen/ImageEffects.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kvindo::notegen {

namespace {

constexpr double LongSideInsetMm = 1.0;
constexpr double SmallestSideMargin = 1.0;

bool crossesSegment(double x, const PointD& a, const PointD& b, double inset)
{
    const double lo = std::min(a.x, b.x);
    const double hi = std::max(a.x, b.x);
    return x >= lo + inset && x <= hi - inset;
}

// The truth of a note of the given scale, tilt and orientation whose centre
// lies at the continuous point (x, y) of the scan.
NoteTruth noteAt(double s, double tilt, bool upright, double x, double y)
{
    NoteTruth truth;
    truth.pixelsPerMm = s;
    truth.tiltDegrees = tilt;
    truth.upright = upright;
    // Pixel (i, j) samples the continuous point (i + 0.5, j + 0.5).
    truth.centre = {x - 0.5, y - 0.5};
    truth.corners = {truth.imagePoint(0.0, 0.0), truth.imagePoint(0.0, layout::NoteHeight),
                     truth.imagePoint(layout::NoteWidth, layout::NoteHeight),
                     truth.imagePoint(layout::NoteWidth, 0.0)};
    return truth;
}

NoteTruth placeNote(double s, double tilt, bool upright, const Margins& m, int& width, int& height)
{
    const double a = std::abs(tilt) * std::numbers::pi / 180.0;
    const double boxW = (layout::NoteWidth * std::cos(a) + layout::NoteHeight * std::sin(a)) * s;
    const double boxH = (layout::NoteWidth * std::sin(a) + layout::NoteHeight * std::cos(a)) * s;
    width = static_cast<int>(std::ceil(boxW + (m.left + m.right) * s));
    height = static_cast<int>(std::ceil(boxH + (m.top + m.bottom) * s));
    return noteAt(s, tilt, upright, m.left * s + boxW / 2.0, m.top * s + boxH / 2.0);
}

// Bilinear sampling of an RGB32 image at continuous pixel coordinates (pixel
// centres at whole numbers), clamped to the image.
class BilinearSampler {
public:
    explicit BilinearSampler(const QImage& image) : m_w(image.width()), m_h(image.height())
    {
        m_rows.reserve(static_cast<std::size_t>(m_h));
        for (int y = 0; y < m_h; ++y)
            m_rows.push_back(reinterpret_cast<const QRgb*>(image.constScanLine(y)));
    }

    void sample(double x, double y, double out[3]) const
    {
        x = std::clamp(x, 0.0, m_w - 1.0);
        y = std::clamp(y, 0.0, m_h - 1.0);
        const int x0 = static_cast<int>(x);
        const int y0 = static_cast<int>(y);
        const int x1 = std::min(x0 + 1, m_w - 1);
        const int y1 = std::min(y0 + 1, m_h - 1);
        const double fx = x - x0;
        const double fy = y - y0;
        const QRgb* r0 = m_rows[static_cast<std::size_t>(y0)];
        const QRgb* r1 = m_rows[static_cast<std::size_t>(y1)];
        const QRgb p00 = r0[x0], p01 = r0[x1], p10 = r1[x0], p11 = r1[x1];
        const double w00 = (1 - fx) * (1 - fy), w01 = fx * (1 - fy), w10 = (1 - fx) * fy, w11 = fx * fy;
        out[0] = w00 * qRed(p00) + w01 * qRed(p01) + w10 * qRed(p10) + w11 * qRed(p11);
        out[1] = w00 * qGreen(p00) + w01 * qGreen(p01) + w10 * qGreen(p10) + w11 * qGreen(p11);
        out[2] = w00 * qBlue(p00) + w01 * qBlue(p01) + w10 * qBlue(p10) + w11 * qBlue(p11);
    }

private:
    int m_w;
    int m_h;
    std::vector<const QRgb*> m_rows;
};

// Brightness, contrast, colour cast and sensor noise in one pass.
void applyTone(Image& image, Random& random)
{
    const double contrast = random.uniform(0.9, 1.1);
    const double brightness = random.uniform(-10.0, 10.0);
    const double noise = random.uniform(1.5, 4.0);
    std::array<std::array<std::uint8_t, 256>, 3> tone{};
    for (std::size_t c = 0; c < 3; ++c) {
        const double cast = random.uniform(-4.0, 4.0);
        for (int v = 0; v < 256; ++v)
            tone[c][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(
                std::clamp(std::lround((v - 128.0) * contrast + 128.0 + brightness + cast), 0L, 255L));
    }
    // Noise values come from a table indexed by 12-bit pieces of the generator.
    std::array<int, 4096> table{};
    for (int& v : table)
        v = static_cast<int>(std::lround(random.normal() * noise));

    const std::size_t bytes = static_cast<std::size_t>(image.width()) * 3;
    std::uint64_t bits = 0;
    int left = 0;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = image.row(y);
        for (std::size_t i = 0; i < bytes; ++i) {
            if (left == 0) {
                bits = random.next();
                left = 5;
            }
            const int n = table[bits & 4095u];
            bits >>= 12;
            --left;
            const int v = tone[i % 3][row[i]] + n;
            row[i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
        }
    }
}

} // namespace

int columnsAcrossLongSides(const NoteTruth& truth, int width, double insetPx)
{
    const auto& c = truth.corners;
    int count = 0;
    for (int k = 1; k <= 100; ++k) {
        const double x = std::nearbyint(k * (static_cast<double>(width) / 101.0));
        if (crossesSegment(x, c[0], c[3], insetPx) && crossesSegment(x, c[1], c[2], insetPx))
            ++count;
    }
    return count;
}

CanvasPlan planCanvas(double s, double tilt, bool upright, Margins m)
{
    CanvasPlan plan;
    for (;;) {
        plan.truth = placeNote(s, tilt, upright, m, plan.width, plan.height);
        if (columnsAcrossLongSides(plan.truth, plan.width, LongSideInsetMm * s) >= WantedLongSideColumns)
            break;
        if (m.left <= SmallestSideMargin && m.right <= SmallestSideMargin)
            break;
        m.left = std::max(SmallestSideMargin, m.left * 0.85);
        m.right = std::max(SmallestSideMargin, m.right * 0.85);
    }
    return plan;
}

std::optional<PageSize> pageSizeOf(Canvas canvas) noexcept
{
    constexpr double A4Short = 210.0;
    constexpr double A4Long = 297.0;
    switch (canvas) {
    case Canvas::Note: return std::nullopt;
    case Canvas::A4Portrait: return PageSize{A4Short, A4Long};
    case Canvas::A4Landscape: return PageSize{A4Long, A4Short};
    }
    return std::nullopt;
}

CanvasPlan planPage(double s, double tilt, bool upright, PageSize page)
{
    CanvasPlan plan;
    plan.width = static_cast<int>(std::lround(page.widthMm * s));
    plan.height = static_cast<int>(std::lround(page.heightMm * s));
    plan.truth = noteAt(s, tilt, upright, plan.width / 2.0, plan.height / 2.0);
    return plan;
}

namespace {

// The scanner's ground under and around the note: the glass or a closed
// lid's backing, with a slight slope across the bed, for lid backings a
// slow unevenness and at times the shadow of the lid along one edge.
class Ground {
public:
    Ground(Background background, int width, int height, double pixelsPerMm, Random& random)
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

    // The ground's level at a pixel, before its colour cast.
    [[nodiscard]] double at(int i, int j) const
    {
        // Summed in this order, as the glass always was.
        double g = (m_level + m_slopeY * j / m_height) + m_slopeX * i / m_width;
        if (m_background != Background::Black) {
            g += m_unevenness * std::sin(3.0 * i / m_width + m_phaseX) * std::sin(2.0 * j / m_height + m_phaseY);
            if (m_shadowEdge >= 0) {
                const double distance = m_shadowEdge == 0 ? i
                    : m_shadowEdge == 1                   ? j
                    : m_shadowEdge == 2                   ? m_width - 1 - i
                                                          : m_height - 1 - j;
                if (distance < m_shadowWidth)
                    g -= m_shadowDepth * (1.0 - distance / m_shadowWidth);
            }
        }
        return std::clamp(g, m_low, m_high);
    }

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

} // namespace

Image composeScan(const QImage& printed, const CanvasPlan& plan, Background background, Random& random)
{
    const NoteTruth& truth = plan.truth;
    const double s = truth.pixelsPerMm;
    const double noteW = layout::NoteWidth * s;
    const double noteH = layout::NoteHeight * s;
    const double a = truth.tiltDegrees * std::numbers::pi / 180.0;
    const double ca = std::cos(a);
    const double sa = std::sin(a);

    const Ground ground(background, plan.width, plan.height, s, random);

    Image scan(PixelFormat::Rgb24, plan.width, plan.height);
    const BilinearSampler sampler(printed);
    double colour[3] = {0.0, 0.0, 0.0};
    for (int j = 0; j < plan.height; ++j) {
        std::uint8_t* row = scan.row(j);
        const double dy = j - truth.centre.y;
        // Note coordinates (u, v) of pixel i are u0 + ca i and v0 - sa i.
        const double u0 = -ca * truth.centre.x + sa * dy + noteW / 2.0;
        const double v0 = sa * truth.centre.x + ca * dy + noteH / 2.0;
        // The pixels whose coordinates come within a pixel of the note.
        double lo = 0.0;
        double hi = plan.width - 1.0;
        auto limit = [&](double start, double step, double max) {
            if (std::abs(step) < 1e-12) {
                if (start < -1.0 || start > max + 1.0)
                    hi = -1.0;
                return;
            }
            double a = (-1.0 - start) / step;
            double b = (max + 1.0 - start) / step;
            if (a > b)
                std::swap(a, b);
            lo = std::max(lo, std::floor(a));
            hi = std::min(hi, std::ceil(b));
        };
        limit(u0, ca, noteW);
        limit(v0, -sa, noteH);
        const int first = static_cast<int>(lo);
        const int last = static_cast<int>(hi);
        for (int i = 0; i < plan.width; ++i) {
            const double g = ground.at(i, j);
            double cover = 0.0;
            if (i >= first && i <= last) {
                const double u = u0 + ca * i;
                const double v = v0 - sa * i;
                cover = std::clamp(std::min(std::min(u, noteW - u), std::min(v, noteH - v)) + 0.5, 0.0, 1.0);
                if (cover > 0.0)
                    sampler.sample((truth.upright ? u : noteW - u) - 0.5,
                                   (truth.upright ? v : noteH - v) - 0.5, colour);
            }
            for (int c = 0; c < 3; ++c) {
                const double back = std::max(0.0, g + ground.cast(c));
                const double value = cover > 0.0 ? back + cover * (colour[c] - back) : back;
                row[i * 3 + c] = static_cast<std::uint8_t>(std::min(255.0, value) + 0.5);
            }
        }
    }

    blurRgb24(scan, random.uniform(0.3, 1.0));
    applyTone(scan, random);
    return scan;
}

} // namespace kvindo::notegen
