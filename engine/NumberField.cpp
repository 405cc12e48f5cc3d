#include "engine/NumberField.h"

#include "engine/PaperLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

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

// Where a real image position falls among the pixels: the top left one of
// the four around it and their weights in 256ths of 256ths; `near` is false
// beyond a pixel outside the image, `inside` true where all four are in it.
struct BilinearTaps {
    bool near = false;
    bool inside = false;
    int x0 = 0;
    int y0 = 0;
    std::uint32_t w00 = 0, w10 = 0, w01 = 0, w11 = 0;

    // The four 8-bit values mixed, rounded and clamped.
    std::uint32_t mix(std::uint32_t v00, std::uint32_t v10, std::uint32_t v01, std::uint32_t v11) const noexcept
    {
        const std::uint32_t v = v00 * w00 + v10 * w10 + v01 * w01 + v11 * w11;
        return std::min<std::uint32_t>(255u, (v + 32768u) >> 16);
    }
};

// The four weights of the taps, from the position's fractions in 256ths
// right of and below the top left pixel.
void weigh(BilinearTaps& t, std::uint32_t ax, std::uint32_t ay) noexcept
{
    t.w00 = (256 - ax) * (256 - ay);
    t.w10 = ax * (256 - ay);
    t.w01 = (256 - ax) * ay;
    t.w11 = ax * ay;
}

// The taps' top left pixel and weights; x and y above -2, so that
// truncation after a shift floors them (std::floor is a library call on the
// baseline instruction set).
void placeTaps(BilinearTaps& t, double x, double y) noexcept
{
    t.x0 = static_cast<int>(x + 2) - 2;
    t.y0 = static_cast<int>(y + 2) - 2;
    weigh(t, static_cast<std::uint32_t>((x - t.x0) * 256 + 0.5), static_cast<std::uint32_t>((y - t.y0) * 256 + 0.5));
}

BilinearTaps tapsAt(const Image& image, double x, double y) noexcept
{
    BilinearTaps t;
    t.near = x > -2 && y > -2 && x < image.width() + 1.0 && y < image.height() + 1.0;
    if (!t.near)
        return t;
    placeTaps(t, x, y);
    t.inside = t.x0 >= 0 && t.y0 >= 0 && t.x0 + 1 < image.width() && t.y0 + 1 < image.height();
    return t;
}

// Positions along a row inside the image step in fixed point, with this
// many bits of fraction: over a field's row the steps stray less than a
// millionth of a pixel from the exact positions.
constexpr int FixedBits = 32;

// A position in fixed point (FixedBits of fraction).
struct FixedPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

FixedPoint toFixed(Vec2 p) noexcept
{
    constexpr double one = static_cast<double>(std::int64_t{1} << FixedBits);
    return {std::llround(p.x * one), std::llround(p.y * one)};
}

// The taps of a fixed-point position known to lie well inside the image
// (insideRow): as tapsAt gives them there, without its checks.
BilinearTaps tapsInside(FixedPoint p) noexcept
{
    constexpr std::int64_t half = std::int64_t{1} << (FixedBits - 9); // half a 256th
    constexpr std::int64_t fraction = (std::int64_t{1} << FixedBits) - 1;
    BilinearTaps t;
    t.near = t.inside = true;
    t.x0 = static_cast<int>(p.x >> FixedBits);
    t.y0 = static_cast<int>(p.y >> FixedBits);
    weigh(t, static_cast<std::uint32_t>(((p.x & fraction) + half) >> (FixedBits - 8)),
          static_cast<std::uint32_t>(((p.y & fraction) + half) >> (FixedBits - 8)));
    return t;
}

// Whether a row of positions from `first` to `last` on a line lies a pixel
// and more inside the image, so that each has its four pixels in it (and
// tapsInside serves): positions along a line lie between its ends.
bool insideRow(const Image& image, Vec2 first, Vec2 last) noexcept
{
    const auto inside = [&](Vec2 p) {
        return p.x >= 1 && p.y >= 1 && p.x < image.width() - 2.0 && p.y < image.height() - 2.0;
    };
    return inside(first) && inside(last);
}

// A position outside the image moved onto its nearest point: a field that
// reaches past the scan's edge sees the edge continued (the lid's white or
// the glass's black), not black on every backing.
bool clampInto(const Image& image, double& x, double& y) noexcept
{
    if (image.empty())
        return false;
    x = std::clamp(x, 0.0, image.width() - 1.0);
    y = std::clamp(y, 0.0, image.height() - 1.0);
    return true;
}

// A colour at a real image position, interpolated from the four pixels
// around it in fixed point; outside the image, the nearest point's.
template <PixelFormat Format>
struct BilinearSampler {
    const Image& image;

    Colour at(double x, double y) const noexcept
    {
        if (!clampInto(image, x, y))
            return Black;
        const BilinearTaps t = tapsAt(image, x, y);
        if (!t.near)
            return Black;
        if (t.inside)
            return atInside(t);
        return mixed(t, valueAt(t.x0, t.y0), valueAt(t.x0 + 1, t.y0), valueAt(t.x0, t.y0 + 1),
                     valueAt(t.x0 + 1, t.y0 + 1));
    }

    Colour valueAt(int x, int y) const noexcept
    {
        return image.contains(x, y) ? image.pixelInside(x, y) : Black;
    }

    // at, for taps whose four pixels lie in the image (those of an
    // insideRow among them).
    Colour atInside(const BilinearTaps& t) const noexcept
    {
        return mixed(t, pixelOf<Format>(image, t.x0, t.y0), pixelOf<Format>(image, t.x0 + 1, t.y0),
                     pixelOf<Format>(image, t.x0, t.y0 + 1), pixelOf<Format>(image, t.x0 + 1, t.y0 + 1));
    }

    // The four colours mixed channel by channel.
    static Colour mixed(const BilinearTaps& t, Colour c00, Colour c10, Colour c01, Colour c11) noexcept
    {
        const auto mix = [&](unsigned shift) {
            return t.mix((c00 >> shift) & 255u, (c10 >> shift) & 255u, (c01 >> shift) & 255u, (c11 >> shift) & 255u);
        };
        return mix(16) << 16 | mix(8) << 8 | mix(0);
    }
};

// One colour channel at a real image position, interpolated as
// BilinearSampler interpolates each channel (so it gives the very level
// that channel has in the sampled colour), for the true-colour formats,
// reading only that channel's bytes.
template <PixelFormat Format>
struct ChannelSampler {
    const Image& image;
    unsigned shift; // of the channel in a Colour

    std::uint8_t at(double x, double y) const noexcept
    {
        if (!clampInto(image, x, y))
            return 0;
        const BilinearTaps t = tapsAt(image, x, y);
        if (!t.near)
            return 0;
        if (t.inside)
            return atInside(t);
        return static_cast<std::uint8_t>(
            t.mix(valueAt(t.x0, t.y0), valueAt(t.x0 + 1, t.y0), valueAt(t.x0, t.y0 + 1), valueAt(t.x0 + 1, t.y0 + 1)));
    }

    std::uint32_t valueInside(int x, int y) const noexcept
    {
        if constexpr (Format == PixelFormat::Rgb24)
            return image.row(y)[3 * static_cast<std::size_t>(x) + shift / 8];
        else
            return (image.rowRgb32(y)[x] >> shift) & 255u;
    }

    std::uint32_t valueAt(int x, int y) const noexcept
    {
        return image.contains(x, y) ? valueInside(x, y) : 0;
    }

    // at, for taps whose four pixels lie in the image (those of an
    // insideRow among them).
    std::uint8_t atInside(const BilinearTaps& t) const noexcept
    {
        return static_cast<std::uint8_t>(t.mix(valueInside(t.x0, t.y0), valueInside(t.x0 + 1, t.y0),
                                               valueInside(t.x0, t.y0 + 1), valueInside(t.x0 + 1, t.y0 + 1)));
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
        const auto x = [&](int i) { return start.x + i * step.x - 0.5; };
        const auto y = [&](int i) { return start.y + i * step.y - 0.5; };
        // The positions along a row, rounded as they are, never turn back,
        // so those inside the image's last pixel make one run of the row:
        // each is its own clamped one with its four pixels in the image.
        const auto inside = [&](int i) {
            return x(i) >= 0 && y(i) >= 0 && x(i) < source.width() - 1.0 && y(i) < source.height() - 1.0;
        };
        int first = 0;
        while (first < field.width() && !inside(first))
            ++first;
        int last = field.width() - 1;
        while (last >= first && !inside(last))
            --last;
        for (int i = 0; i < field.width(); ++i) {
            if (i < first || i > last) {
                out[i] = sampler.at(x(i), y(i));
                continue;
            }
            BilinearTaps t;
            placeTaps(t, x(i), y(i));
            out[i] = sampler.atInside(t);
        }
    }
}

struct OtsuSplit {
    std::uint8_t threshold = 0; // levels below are the dark class
    double separation = 0;      // between-class variance over total variance
    double darkMean = 0;        // the mean levels of the two classes
    double lightMean = 0;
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
            best.darkMean = darkMean;
            best.lightMean = lightMean;
        }
    }
    best.separation = bestBetween / variance;
    return best;
}

} // namespace

std::uint8_t channelLevel(Colour c, InkChannel channel) noexcept
{
    switch (channel) {
    case InkChannel::Red: return static_cast<std::uint8_t>(redOf(c));
    case InkChannel::Green: return static_cast<std::uint8_t>(greenOf(c));
    case InkChannel::Blue: return static_cast<std::uint8_t>(blueOf(c));
    case InkChannel::Gray: break;
    }
    return GrayLevel(c);
}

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

namespace {

constexpr std::array<InkChannel, 4> Channels = {InkChannel::Red, InkChannel::Green, InkChannel::Blue,
                                                InkChannel::Gray};

// Where thinThreshold lies between the ink's mean level and the paper's.
constexpr double ThinInkShare = 0.3;

// Every CoarseStep-th pixel of the field, both ways, is enough to tell
// which channel shows the ink best.
constexpr int CoarseStep = 3;

// The grid of a field: its size and where each of its pixels lies in the
// scan.
struct FieldGrid {
    int width = 1;
    int height = 1;
    Vec2 step;          // one field column in the scan
    Vec2 origin;        // pixel (0, 0)
    Vec2 down;          // one field row in the scan

    Vec2 at(int i, int j) const noexcept
    {
        return {origin.x + i * step.x + j * down.x, origin.y + i * step.y + j * down.y};
    }
};

FieldGrid gridOf(const NoteFrame& frame, const NoteRegion& region, double pixelsPerMm)
{
    FieldGrid grid;
    grid.width = std::max(1, static_cast<int>(std::lround(region.w * pixelsPerMm)));
    grid.height = std::max(1, static_cast<int>(std::lround(region.h * pixelsPerMm)));
    grid.step = {frame.alongMm.x / pixelsPerMm, frame.alongMm.y / pixelsPerMm};
    const Vec2 first = frame.at(region.x + 0.5 / pixelsPerMm, region.y + 0.5 / pixelsPerMm);
    const Vec2 second = frame.at(region.x + 0.5 / pixelsPerMm, region.y + 1.5 / pixelsPerMm);
    grid.origin = {first.x - 0.5, first.y - 0.5};
    grid.down = {second.x - first.x, second.y - first.y};
    return grid;
}

template <PixelFormat Format>
InkChannel bestChannel(const Image& source, const FieldGrid& grid)
{
    const BilinearSampler<Format> sampler{source};
    std::array<std::array<std::uint32_t, 256>, 4> histograms{};
    for (int j = CoarseStep / 2; j < grid.height; j += CoarseStep)
        for (int i = CoarseStep / 2; i < grid.width; i += CoarseStep) {
            const Vec2 p = grid.at(i, j);
            const Colour c = sampler.at(p.x, p.y);
            for (std::size_t k = 0; k < Channels.size(); ++k)
                ++histograms[k][channelLevel(c, Channels[k])];
        }
    InkChannel best = InkChannel::Gray;
    double bestSeparation = -1;
    for (std::size_t k = 0; k < Channels.size(); ++k) {
        const double separation = otsu(histograms[k]).separation;
        if (separation > bestSeparation) {
            bestSeparation = separation;
            best = Channels[k];
        }
    }
    return best;
}

// Each field pixel's level: `level` of the sampler's value at its place.
template <typename Sampler, typename Level>
void sampleLevels(Image& levels, const FieldGrid& grid, const Sampler& sampler, const Level& level)
{
    for (int j = 0; j < grid.height; ++j) {
        std::uint8_t* out = levels.row(j);
        const Vec2 start = grid.at(0, j);
        const Vec2 last{start.x + (grid.width - 1) * grid.step.x, start.y + (grid.width - 1) * grid.step.y};
        if (insideRow(sampler.image, start, last)) {
            const FixedPoint from = toFixed(start);
            const FixedPoint step = toFixed(grid.step);
            for (int i = 0; i < grid.width; ++i)
                out[i] = level(sampler.atInside(tapsInside({from.x + i * step.x, from.y + i * step.y})));
        } else
            for (int i = 0; i < grid.width; ++i)
                out[i] = level(sampler.at(start.x + i * grid.step.x, start.y + i * grid.step.y));
    }
}

template <PixelFormat Format>
void sampleChannel(Image& levels, const Image& source, const FieldGrid& grid, InkChannel channel)
{
    if constexpr (Format == PixelFormat::Rgb24 || Format == PixelFormat::Rgb32) {
        if (channel != InkChannel::Gray) {
            const unsigned shift = channel == InkChannel::Red ? 0 : channel == InkChannel::Green ? 8 : 16;
            sampleLevels(levels, grid, ChannelSampler<Format>{source, shift}, [](std::uint8_t v) { return v; });
            return;
        }
    }
    sampleLevels(levels, grid, BilinearSampler<Format>{source},
                 [channel](Colour c) { return channelLevel(c, channel); });
}

template <PixelFormat Format>
InkField sampleInk(const Image& source, const FieldGrid& grid, double pixelsPerMm, std::optional<InkChannel> channel)
{
    InkField field;
    field.channel = channel ? *channel : bestChannel<Format>(source, grid);
    field.levels = Image::gray(grid.width, grid.height);
    sampleChannel<Format>(field.levels, source, grid, field.channel);
    levelPaper(field.levels, pixelsPerMm);
    std::array<std::uint32_t, 256> histogram{};
    for (int y = 0; y < grid.height; ++y) {
        const std::uint8_t* level = field.levels.row(y);
        for (int x = 0; x < grid.width; ++x)
            ++histogram[level[x]];
    }
    const OtsuSplit split = otsu(histogram);
    field.threshold = split.threshold;
    field.separation = split.separation;
    field.thinThreshold = static_cast<std::uint8_t>(std::min<double>(
        split.threshold, std::lround(split.darkMean + ThinInkShare * (split.lightMean - split.darkMean))));
    field.ink = Image::gray(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y) {
        const std::uint8_t* level = field.levels.row(y);
        std::uint8_t* ink = field.ink.row(y);
        for (int x = 0; x < grid.width; ++x)
            ink[x] = level[x] < field.threshold ? 0 : 255;
    }
    return field;
}

} // namespace

InkField sampleInkField(const Image& source, const NoteFrame& frame, const NoteRegion& region, double pixelsPerMm,
                        std::optional<InkChannel> channel)
{
    const FieldGrid grid = gridOf(frame, region, pixelsPerMm);
    switch (source.format()) {
    case PixelFormat::Rgb24: return sampleInk<PixelFormat::Rgb24>(source, grid, pixelsPerMm, channel);
    case PixelFormat::Rgb32: return sampleInk<PixelFormat::Rgb32>(source, grid, pixelsPerMm, channel);
    default: return sampleInk<PixelFormat::Indexed8>(source, grid, pixelsPerMm, channel);
    }
}

} // namespace kvindo
