#include "engine/RotatedSampling.h"

#include "engine/FramePoints.h"
#include "engine/GrayView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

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

// Fills every row of Target from the image points of its frame points:
// fill(row, first, last, xs, ys) gets the run [first, last) of the row's
// points that lies inside a width x height source.
template <typename FillRow>
void forEachTargetRow(Image& Target, Point Origin, const Frame& frame, std::int64_t width, std::int64_t height,
                      FillRow&& fill)
{
    const FramePoints points(Origin, frame, 0, Target.width(), 0, Target.height());
    std::vector<std::int32_t> xs(points.columns());
    std::vector<std::int32_t> ys(points.columns());
    for (int j = 0; j < Target.height(); ++j) {
        points.row(static_cast<std::size_t>(j), xs.data(), ys.data());
        const auto [first, last] = insideRun(xs.data(), ys.data(), xs.size(), width, height);
        fill(j, static_cast<int>(first), static_cast<int>(last), xs.data(), ys.data());
    }
}

} // namespace

void ResampleRotated(const GrayView& Source, Image& Target, Point Origin, Real Slope)
{
    const Frame frame = frameOf(Slope);
    if (Target.empty())
        return;
    const int width = Target.width();
    Source.withReader([&](const auto& grayAt) {
        forEachTargetRow(Target, Origin, frame, Source.width(), Source.height(),
                         [&](int j, int first, int last, const std::int32_t* xs, const std::int32_t* ys) {
                             if (Target.format() == PixelFormat::Rgb32) {
                                 Colour* out = Target.rowRgb32(j);
                                 std::fill(out, out + first, Black);
                                 for (int i = first; i < last; ++i)
                                     out[i] = grayColour(grayAt(xs[i], ys[i]));
                                 std::fill(out + last, out + width, Black);
                                 return;
                             }
                             for (int i = 0; i < width; ++i) {
                                 const bool inside = i >= first && i < last;
                                 Target.setPixelInside(i, j, inside ? grayColour(grayAt(xs[i], ys[i])) : Black);
                             }
                         });
    });
}

void ResampleRotated(const Image& Source, Image& Target, Point Origin, Real Slope)
{
    const Frame frame = frameOf(Slope);
    if (Target.empty())
        return;
    const int width = Target.width();
    if (Source.format() == PixelFormat::Indexed8 && Target.format() == PixelFormat::Rgb32) {
        // The gray working image into a scratch image: one table look-up per
        // pixel.
        std::array<Colour, 256> colours{};
        const auto& table = Source.colourTable();
        for (std::size_t k = 0; k < colours.size(); ++k)
            colours[k] = k < table.size() ? table[k] : Black;
        forEachTargetRow(Target, Origin, frame, Source.width(), Source.height(),
                         [&](int j, int first, int last, const std::int32_t* xs, const std::int32_t* ys) {
                             Colour* out = Target.rowRgb32(j);
                             std::fill(out, out + first, Black);
                             for (int i = first; i < last; ++i)
                                 out[i] = colours[Source.row(ys[i])[xs[i]]];
                             std::fill(out + last, out + width, Black);
                         });
        return;
    }
    forEachTargetRow(Target, Origin, frame, Source.width(), Source.height(),
                     [&](int j, int first, int last, const std::int32_t* xs, const std::int32_t* ys) {
                         for (int i = 0; i < width; ++i) {
                             const bool inside = i >= first && i < last;
                             Target.setPixel(i, j, inside ? Source.pixelInside(xs[i], ys[i]) : InvalidColour);
                         }
                     });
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
    const FramePoints points(Origin, frame, i0, i1 - i0 + 1, j0, j1 - j0 + 1);
    const int channel = Mode - 1;
    const auto byteOffset = static_cast<std::size_t>(channel); // bytes R, G, B
    const Colour mask = Colour{0xFF} << (8 * channel);

    // Columns outer, rows inner, as the frame is defined. For an indexed
    // image a pixel met twice is tinted again from its stored colour, so the
    // order is kept for every format.
    const auto forEachPoint = [&](auto&& tint) {
        std::vector<std::int32_t> xs(points.rows());
        std::vector<std::int32_t> ys(points.rows());
        for (std::size_t i = 0; i < points.columns(); ++i) {
            points.column(i, xs.data(), ys.data());
            const auto [first, last] = insideRun(xs.data(), ys.data(), xs.size(), image.width(), image.height());
            for (std::size_t j = first; j < last; ++j)
                tint(xs[j], ys[j]);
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
