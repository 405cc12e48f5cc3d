#include "engine/NumberField.h"

#include <array>
#include <cmath>

namespace kvindo {

namespace {

// One colour channel's value at a real image position, interpolated from
// the four pixels around it; outside the image counts as black.
struct BilinearSampler {
    const Image& image;

    Colour at(double x, double y) const noexcept
    {
        const double fx = std::floor(x);
        const double fy = std::floor(y);
        if (!(fx > -2 && fy > -2 && fx < image.width() + 1.0 && fy < image.height() + 1.0))
            return Black;
        const auto x0 = static_cast<int>(fx);
        const auto y0 = static_cast<int>(fy);
        const double ax = x - fx;
        const double ay = y - fy;
        const Colour c00 = valueAt(x0, y0);
        const Colour c10 = valueAt(x0 + 1, y0);
        const Colour c01 = valueAt(x0, y0 + 1);
        const Colour c11 = valueAt(x0 + 1, y0 + 1);
        const auto mix = [&](unsigned shift) {
            const auto v = [&](Colour c) { return static_cast<double>((c >> shift) & 255u); };
            const double top = v(c00) + (v(c10) - v(c00)) * ax;
            const double bottom = v(c01) + (v(c11) - v(c01)) * ax;
            return static_cast<std::uint32_t>(std::lround(top + (bottom - top) * ay));
        };
        return mix(16) << 16 | mix(8) << 8 | mix(0);
    }

    Colour valueAt(int x, int y) const noexcept
    {
        return image.contains(x, y) ? image.pixelInside(x, y) : Black;
    }
};

std::uint8_t channelOf(Colour c, InkChannel channel) noexcept
{
    switch (channel) {
    case InkChannel::Red: return static_cast<std::uint8_t>(redOf(c));
    case InkChannel::Green: return static_cast<std::uint8_t>(greenOf(c));
    case InkChannel::Blue: return static_cast<std::uint8_t>(blueOf(c));
    case InkChannel::Gray: break;
    }
    return static_cast<std::uint8_t>((redOf(c) + greenOf(c) + blueOf(c) + 1) / 3);
}

struct OtsuSplit {
    std::uint8_t threshold = 0; // levels below are the dark class
    double separation = 0;      // between-class variance over total variance
};

OtsuSplit otsu(const std::array<std::uint32_t, 256>& histogram)
{
    double total = 0;
    double sum = 0;
    double sumSquares = 0;
    for (int v = 0; v < 256; ++v) {
        total += histogram[v];
        sum += static_cast<double>(v) * histogram[v];
        sumSquares += static_cast<double>(v) * v * histogram[v];
    }
    OtsuSplit best;
    if (total == 0)
        return best;
    const double mean = sum / total;
    const double variance = sumSquares / total - mean * mean;
    if (variance <= 0)
        return best;
    double darkCount = 0;
    double darkSum = 0;
    double bestBetween = -1;
    for (int t = 1; t < 256; ++t) {
        darkCount += histogram[t - 1];
        darkSum += static_cast<double>(t - 1) * histogram[t - 1];
        const double lightCount = total - darkCount;
        if (darkCount == 0 || lightCount == 0)
            continue;
        const double darkMean = darkSum / darkCount;
        const double lightMean = (sum - darkSum) / lightCount;
        const double between = darkCount * lightCount / (total * total) * (lightMean - darkMean) * (lightMean - darkMean);
        if (between > bestBetween) {
            bestBetween = between;
            best.threshold = static_cast<std::uint8_t>(t);
        }
    }
    best.separation = bestBetween / variance;
    return best;
}

} // namespace

Image sampleField(const Image& source, const NoteFrame& frame, const NoteRegion& region, double pixelsPerMm)
{
    const int width = std::max(1, static_cast<int>(std::lround(region.w * pixelsPerMm)));
    const int height = std::max(1, static_cast<int>(std::lround(region.h * pixelsPerMm)));
    Image field = Image::forOverwrite(PixelFormat::Rgb32, width, height);
    const BilinearSampler sampler{source};
    for (int j = 0; j < height; ++j) {
        Colour* out = field.rowRgb32(j);
        const double yMm = region.y + (j + 0.5) / pixelsPerMm;
        for (int i = 0; i < width; ++i) {
            const Vec2 p = frame.at(region.x + (i + 0.5) / pixelsPerMm, yMm);
            out[i] = sampler.at(p.x - 0.5, p.y - 0.5);
        }
    }
    return field;
}

InkField inkField(const Image& field)
{
    InkField best;
    best.separation = -1;
    for (const InkChannel channel : {InkChannel::Red, InkChannel::Green, InkChannel::Blue, InkChannel::Gray}) {
        std::array<std::uint32_t, 256> histogram{};
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                ++histogram[channelOf(field.pixelInside(x, y), channel)];
        const OtsuSplit split = otsu(histogram);
        if (split.separation > best.separation) {
            best.channel = channel;
            best.threshold = split.threshold;
            best.separation = split.separation;
        }
    }
    best.levels = Image::gray(field.width(), field.height());
    best.ink = Image::gray(field.width(), field.height());
    for (int y = 0; y < field.height(); ++y) {
        std::uint8_t* level = best.levels.row(y);
        std::uint8_t* ink = best.ink.row(y);
        for (int x = 0; x < field.width(); ++x) {
            level[x] = channelOf(field.pixelInside(x, y), best.channel);
            ink[x] = level[x] < best.threshold ? 0 : 255;
        }
    }
    return best;
}

} // namespace kvindo
