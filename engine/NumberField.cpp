#include "engine/NumberField.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kvindo {

namespace {

// The pixel reads of one storage format, chosen once per field rather than
// for every pixel.
template <PixelFormat Format>
Colour pixelOf(const Image& image, int x, int y) noexcept
{
    if constexpr (Format == PixelFormat::Rgb24) {
        const std::uint8_t* p = image.row(y) + 3 * static_cast<std::size_t>(x);
        return makeColour(p[0], p[1], p[2]);
    } else if constexpr (Format == PixelFormat::Rgb32) {
        return image.rowRgb32(y)[x] & 0x00FFFFFFu;
    } else {
        return image.pixelInside(x, y);
    }
}

// A colour at a real image position, interpolated from the four pixels
// around it in fixed point (weights in 256ths); outside the image counts as
// black.
template <PixelFormat Format>
struct BilinearSampler {
    const Image& image;

    Colour at(double x, double y) const noexcept
    {
        if (!(x > -2 && y > -2 && x < image.width() + 1.0 && y < image.height() + 1.0))
            return Black;
        // Both are above -2 here, so truncation after a shift floors them
        // (std::floor is a library call on the baseline instruction set).
        const int x0 = static_cast<int>(x + 2) - 2;
        const int y0 = static_cast<int>(y + 2) - 2;
        const auto ax = static_cast<std::uint32_t>((x - x0) * 256 + 0.5);
        const auto ay = static_cast<std::uint32_t>((y - y0) * 256 + 0.5);
        Colour c00, c10, c01, c11;
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < image.width() && y0 + 1 < image.height()) {
            c00 = pixelOf<Format>(image, x0, y0);
            c10 = pixelOf<Format>(image, x0 + 1, y0);
            c01 = pixelOf<Format>(image, x0, y0 + 1);
            c11 = pixelOf<Format>(image, x0 + 1, y0 + 1);
        } else {
            c00 = valueAt(x0, y0);
            c10 = valueAt(x0 + 1, y0);
            c01 = valueAt(x0, y0 + 1);
            c11 = valueAt(x0 + 1, y0 + 1);
        }
        const std::uint32_t w00 = (256 - ax) * (256 - ay), w10 = ax * (256 - ay), w01 = (256 - ax) * ay, w11 = ax * ay;
        const auto mix = [&](unsigned shift) {
            const std::uint32_t v = ((c00 >> shift) & 255u) * w00 + ((c10 >> shift) & 255u) * w10
                + ((c01 >> shift) & 255u) * w01 + ((c11 >> shift) & 255u) * w11;
            return std::min<std::uint32_t>(255u, (v + 32768u) >> 16);
        };
        return mix(16) << 16 | mix(8) << 8 | mix(0);
    }

    Colour valueAt(int x, int y) const noexcept
    {
        return image.contains(x, y) ? image.pixelInside(x, y) : Black;
    }
};

template <PixelFormat Format>
void sampleInto(Image& field, const Image& source, const NoteFrame& frame, const NoteRegion& region,
                double pixelsPerMm)
{
    const BilinearSampler<Format> sampler{source};
    // One field column is this step in the image.
    const Vec2 step{frame.alongMm.x / pixelsPerMm, frame.alongMm.y / pixelsPerMm};
    for (int j = 0; j < field.height(); ++j) {
        Colour* out = field.rowRgb32(j);
        const Vec2 start = frame.at(region.x + 0.5 / pixelsPerMm, region.y + (j + 0.5) / pixelsPerMm);
        for (int i = 0; i < field.width(); ++i)
            out[i] = sampler.at(start.x + i * step.x - 0.5, start.y + i * step.y - 0.5);
    }
}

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
    switch (source.format()) {
    case PixelFormat::Rgb24: sampleInto<PixelFormat::Rgb24>(field, source, frame, region, pixelsPerMm); break;
    case PixelFormat::Rgb32: sampleInto<PixelFormat::Rgb32>(field, source, frame, region, pixelsPerMm); break;
    default: sampleInto<PixelFormat::Indexed8>(field, source, frame, region, pixelsPerMm); break;
    }
    return field;
}

InkField inkField(const Image& field)
{
    constexpr std::array<InkChannel, 4> Channels = {InkChannel::Red, InkChannel::Green, InkChannel::Blue,
                                                    InkChannel::Gray};
    std::array<std::array<std::uint32_t, 256>, 4> histograms{};
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x) {
            const Colour c = field.pixelInside(x, y);
            for (std::size_t k = 0; k < Channels.size(); ++k)
                ++histograms[k][channelOf(c, Channels[k])];
        }
    InkField best;
    best.separation = -1;
    for (std::size_t k = 0; k < Channels.size(); ++k) {
        const OtsuSplit split = otsu(histograms[k]);
        if (split.separation > best.separation) {
            best.channel = Channels[k];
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
