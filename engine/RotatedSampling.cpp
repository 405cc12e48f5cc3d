#include "engine/RotatedSampling.h"

#include "engine/GrayView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

// Sine and cosine of the tilt, computed once per call and held as doubles.
struct Frame {
    double s = 0;
    double c = 1;
};

Frame frameOf(Real slope)
{
    if (std::isnan(slope))
        throw EngineError(InvalidFloatMessage);
    const Real theta = std::atan(slope);
    return Frame{static_cast<double>(std::sin(theta)), static_cast<double>(std::cos(theta))};
}

// Products k * factor for k = first .. first + count - 1, in extended
// precision: the per-pixel sums of two such products are then exactly the
// sums the frame formula forms.
std::vector<Real> products(std::int64_t first, std::int64_t count, double factor)
{
    std::vector<Real> out(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k)
        out[static_cast<std::size_t>(k)] = static_cast<Real>(first + k) * factor;
    return out;
}

[[nodiscard]] std::int64_t roundOffset(Real v) noexcept
{
    // |v| is at most |i| + |j| < 2^33, well inside 64 bits. llrint rounds
    // half to even in the default rounding mode, as roundEven does, and
    // stores the integer straight away: a cast of the rounded value would
    // switch the x87 unit to truncation and back for every pixel, which
    // some processors (and hypervisors) make many times slower than the
    // rest of the loop.
    return static_cast<std::int64_t>(std::llrint(v));
}

[[nodiscard]] bool inside(const Image& image, std::int64_t x, std::int64_t y) noexcept
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

// The range of offsets k along direction (dx, dy) from the origin whose
// rounded frame points can land inside a width x height image: the
// projections of the image, widened by a pixel for the rounding, onto that
// direction. Clamped to 0 .. limit.
std::pair<std::int64_t, std::int64_t> reachableOffsets(Point origin, double dx, double dy, std::int32_t width,
                                                       std::int32_t height, std::int32_t limit)
{
    Real lo = 0;
    Real hi = 0;
    bool firstCorner = true;
    for (const Real cx : {Real{-1} - origin.x, static_cast<Real>(width) - origin.x}) {
        for (const Real cy : {Real{-1} - origin.y, static_cast<Real>(height) - origin.y}) {
            const Real p = cx * dx + cy * dy;
            lo = firstCorner ? p : std::min(lo, p);
            hi = firstCorner ? p : std::max(hi, p);
            firstCorner = false;
        }
    }
    const Real first = std::max<Real>(std::floor(lo) - 1, 0);
    const Real last = std::min<Real>(std::ceil(hi) + 1, limit);
    return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(std::max(last, first - 1))};
}

} // namespace

namespace {

// The image point of every frame point (i, j) of a target of the given size.
class FramePoints {
public:
    FramePoints(Point origin, Real slope, int width, int height)
        : m_origin(origin)
    {
        const Frame frame = frameOf(slope);
        m_ic = products(0, width, frame.c);
        m_is = products(0, width, frame.s);
        m_js = products(0, height, frame.s);
        m_jc = products(0, height, frame.c);
    }

    [[nodiscard]] std::pair<std::int64_t, std::int64_t> at(int i, int j) const
    {
        const auto iu = static_cast<std::size_t>(i);
        const auto ju = static_cast<std::size_t>(j);
        return {m_origin.x + roundOffset(m_ic[iu] - m_js[ju]), m_origin.y + roundOffset(m_is[iu] + m_jc[ju])};
    }

private:
    Point m_origin;
    std::vector<Real> m_ic, m_is, m_js, m_jc;
};

} // namespace

void ResampleRotated(const GrayView& Source, Image& Target, Point Origin, Real Slope)
{
    (void)frameOf(Slope); // rejects a slope that is not a number, as for images
    if (Target.empty())
        return;
    const FramePoints points(Origin, Slope, Target.width(), Target.height());
    const bool scratch = Target.format() == PixelFormat::Rgb32;
    Source.withReader([&](const auto& grayAt) {
        for (int j = 0; j < Target.height(); ++j) {
            Colour* out = scratch ? Target.rowRgb32(j) : nullptr;
            for (int i = 0; i < Target.width(); ++i) {
                const auto [x, y] = points.at(i, j);
                const Colour c = Source.contains(x, y)
                    ? grayColour(grayAt(static_cast<int>(x), static_cast<int>(y)))
                    : Black;
                if (out)
                    out[i] = c;
                else
                    Target.setPixelInside(i, j, c);
            }
        }
    });
}

void ResampleRotated(const Image& Source, Image& Target, Point Origin, Real Slope)
{
    (void)frameOf(Slope);
    if (Target.empty())
        return;
    const int width = Target.width();
    const int height = Target.height();
    const FramePoints points(Origin, Slope, width, height);
    const auto pointAt = [&points](int i, int j) { return points.at(i, j); };

    if (Source.format() == PixelFormat::Indexed8 && Target.format() == PixelFormat::Rgb32) {
        // The gray working image into a scratch image: one table look-up per
        // pixel.
        std::array<Colour, 256> colours{};
        const auto& table = Source.colourTable();
        for (std::size_t k = 0; k < colours.size(); ++k)
            colours[k] = k < table.size() ? table[k] : Black;
        for (int j = 0; j < height; ++j) {
            Colour* out = Target.rowRgb32(j);
            for (int i = 0; i < width; ++i) {
                const auto [x, y] = pointAt(i, j);
                out[i] = inside(Source, x, y) ? colours[Source.row(static_cast<int>(y))[x]] : Black;
            }
        }
        return;
    }
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const auto [x, y] = pointAt(i, j);
            const Colour c = inside(Source, x, y) ? Source.pixelInside(static_cast<int>(x), static_cast<int>(y))
                                                  : InvalidColour;
            Target.setPixel(i, j, c);
        }
    }
}

void TintRotatedRect(Image& image, std::int32_t Rows, std::int32_t Columns, std::int32_t Mode, Point Origin,
                     Real Slope)
{
    const Frame frame = frameOf(Slope);
    if (Mode < 1 || Mode > 3 || Rows < 0 || Columns < 0 || image.empty())
        return;
    // Frame points that cannot reach the image are never visited, so huge
    // Rows or Columns cost no more than the image itself.
    const auto [i0, i1] = reachableOffsets(Origin, frame.c, frame.s, image.width(), image.height(), Columns);
    const auto [j0, j1] = reachableOffsets(Origin, -frame.s, frame.c, image.width(), image.height(), Rows);
    if (i0 > i1 || j0 > j1)
        return;
    const auto ic = products(i0, i1 - i0 + 1, frame.c);
    const auto is = products(i0, i1 - i0 + 1, frame.s);
    const auto js = products(j0, j1 - j0 + 1, frame.s);
    const auto jc = products(j0, j1 - j0 + 1, frame.c);
    const int channel = Mode - 1;
    const auto byteOffset = static_cast<std::size_t>(channel); // bytes R, G, B
    const Colour mask = Colour{0xFF} << (8 * channel);

    // Columns outer, rows inner, as the frame is defined. For an indexed
    // image a pixel met twice is tinted again from its stored colour, so the
    // order is kept for every format.
    const auto forEachPoint = [&](auto&& tint) {
        for (std::size_t i = 0; i < ic.size(); ++i) {
            for (std::size_t j = 0; j < js.size(); ++j) {
                const std::int64_t x = Origin.x + roundOffset(ic[i] - js[j]);
                const std::int64_t y = Origin.y + roundOffset(is[i] + jc[j]);
                if (inside(image, x, y))
                    tint(static_cast<int>(x), static_cast<int>(y));
            }
        }
    };
    switch (image.format()) {
    case PixelFormat::Rgb24:
        forEachPoint([&](int x, int y) { image.row(y)[3 * static_cast<std::size_t>(x) + byteOffset] = 255; });
        break;
    case PixelFormat::Rgb32:
        forEachPoint([&](int x, int y) { image.rowRgb32(y)[x] |= mask; });
        break;
    default:
        forEachPoint([&](int x, int y) { image.setPixelInside(x, y, image.pixelInside(x, y) | mask); });
        break;
    }
}

} // namespace kvindo
