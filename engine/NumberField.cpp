/*
 * Samples rectangles of a note from a scan into upright images at a fixed scale, and picks out
 * their ink. Each field pixel is mapped through the note frame to a point in the scan and read
 * bilinearly. sampleField does this in true colour, splitting each row into clamped edges and an
 * unclamped middle run. sampleInkField first builds a FieldGrid, then picks the channel with the
 * best Otsu separation on a coarse subsample unless one is given. It samples only that channel in
 * full, levels the paper, and thresholds the result by Otsu again into an ink mask and a stricter
 * thin threshold.
 */
#include "engine/NumberField.h"

#include "engine/PaperLevel.h"
#include "engine/ScanSampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kvindo {

namespace {

template <PixelFormat Format>
void sampleInto(Image& field, const Image& source, const NoteFrame& frame, const NoteRegion& region,
                double pixelsPerMm)
{
    const BilinearSampler<Format> sampler{source};
    // One field column is this step in the image.
    const Vec2 step{frame.alongMm.x / pixelsPerMm, frame.alongMm.y / pixelsPerMm};
    RunTaps taps;
    const bool indexed = isIndexed(source.format());
    const std::array<Colour, 256> colours = source.coloursOfIndices();
    for (int j = 0; j < field.height(); ++j) {
        Colour* out = field.rowRgb32(j);
        // Each row's start is taken from the frame at the pixel centre, half a field pixel into
        // the region, rather than stepped from the previous row.
        const Vec2 start = frame.at(region.x + 0.5 / pixelsPerMm, region.y + (j + 0.5) / pixelsPerMm);
        // The half-pixel shift is the same one gridOf applies to its origin, so both samplers read
        // the same positions.
        const auto x = [&](int i) { return start.x + i * step.x - 0.5; };
        const auto y = [&](int i) { return start.y + i * step.y - 0.5; };
        // The positions along a row, rounded as they are, never turn back,
        // so those inside the image's last pixel make one run of the row:
        // each is its own clamped one with its four pixels in the image.
        const auto inside = [&](int i) {
            // The bound is width - 1, not width, so that the right and lower neighbours of the tap
            // also lie in the image.
            return x(i) >= 0 && y(i) >= 0 && x(i) < source.width() - 1.0 && y(i) < source.height() - 1.0;
        };
        // If no position is inside, first ends at width and last at width - 1, so the head loop
        // clamps every pixel and the run and tail loops do nothing.
        int first = 0;
        while (first < field.width() && !inside(first))
            ++first;
        int last = field.width() - 1;
        while (last >= first && !inside(last))
            --last;
        for (int i = 0; i < first; ++i)
            out[i] = sampler.at(x(i), y(i));
        // taps.place computes the integer corners and fractional weights for the whole run at
        // once; k indexes them from first.
        const auto mixRun = [&](const auto& mix) {
            taps.place(first, last, x, y);
            for (int i = first; i <= last; ++i) {
                const auto k = static_cast<std::size_t>(i - first);
                out[i] = mix(taps.x0[k], taps.y0[k], static_cast<std::uint32_t>(taps.ax[k]),
                             static_cast<std::uint32_t>(taps.ay[k]));
            }
        };
        // The palette is copied once per call at the top, so the indexed mix looks colours up in a
        // local table instead of asking the image per pixel.
        if constexpr (ChannelBytes<Format>) {
            if (first <= last)
                mixRun([&](int x0, int y0, std::uint32_t ax, std::uint32_t ay) {
                    return mixInside<Format>(source, x0, y0, ax, ay);
                });
        } else {
            if (first <= last && indexed)
                mixRun([&](int x0, int y0, std::uint32_t ax, std::uint32_t ay) {
                    return mixIndexed(source, colours, x0, y0, ax, ay);
                });
            else
                for (int i = first; i <= last; ++i) {
                    BilinearTaps t;
                    placeTaps(t, x(i), y(i));
                    out[i] = sampler.atInside(t);
                }
        }
        // Starting at max(first, last + 1) keeps the tail from repeating pixels when there is no
        // run.
        for (int i = std::max(first, last + 1); i < field.width(); ++i)
            out[i] = sampler.at(x(i), y(i));
    }
}

struct OtsuSplit {
    std::uint8_t threshold = 0; // levels below are the dark class
    double separation = 0;      // between-class variance over total variance
    double darkMean = 0;        // the mean levels of the two classes
    double lightMean = 0;
};

// Otsu's method: for each threshold t, the between-class variance w_dark * w_light * (lightMean -
// darkMean)^2 over the normalised histogram. Its share of the total variance, 0 to 1, becomes the
// separation. Half the pixels at 40 and half at 200 give a total variance of 6400. t = 41 is the
// first threshold reaching between = 0.25 * 160^2 = 6400, so separation is 1, the threshold is 41,
// and the means are 40 and 200.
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
    // An empty histogram returns a zero threshold and separation.
    if (total == 0)
        return best;
    const double mean = sum / total;
    const double variance = sumSquares / total - mean * mean;
    // A single level has no split; returning here also keeps the division at the end from dividing
    // by zero.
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
        // The strict comparison keeps the lowest t among equal maxima.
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
    // lround of millimetres times scale, never below one pixel: 32 mm at 10 px/mm gives 320
    // columns.
    const int width = std::max(1, static_cast<int>(std::lround(region.w * pixelsPerMm)));
    const int height = std::max(1, static_cast<int>(std::lround(region.h * pixelsPerMm)));
    Image field = Image::forOverwrite(PixelFormat::Rgb32, width, height);
    // Every format other than Rgb24 and Rgb32 goes through the Indexed8 instantiation.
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

// Sizes match sampleField's, so an ink field and a colour field of one region line up pixel for
// pixel.
FieldGrid gridOf(const NoteFrame& frame, const NoteRegion& region, double pixelsPerMm)
{
    FieldGrid grid;
    grid.width = std::max(1, static_cast<int>(std::lround(region.w * pixelsPerMm)));
    grid.height = std::max(1, static_cast<int>(std::lround(region.h * pixelsPerMm)));
    grid.step = {frame.alongMm.x / pixelsPerMm, frame.alongMm.y / pixelsPerMm};
    const Vec2 first = frame.at(region.x + 0.5 / pixelsPerMm, region.y + 0.5 / pixelsPerMm);
    const Vec2 second = frame.at(region.x + 0.5 / pixelsPerMm, region.y + 1.5 / pixelsPerMm);
    grid.origin = {first.x - 0.5, first.y - 0.5};
    // The row step is the difference between the first two rows' starts and is reused for every
    // row; sampleInto instead asks the frame for each row.
    grid.down = {second.x - first.x, second.y - first.y};
    return grid;
}

// Reads pixels 1, 4, 7, ... each way; a 320 by 80 field gives 107 by 27 samples. Because
// bestSeparation starts at -1, the first channel is taken even at zero separation, and ties keep
// the earlier of Red, Green, Blue, Gray.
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
            // Red, green and blue are read at bit shifts 0, 8 and 16 of a pixel; a true-colour
            // format then samples the one channel without forming a Colour.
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
    // The paper is levelled before the histogram is built, so both thresholds are taken on the
    // levelled values.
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
    // For example, darkMean 40, lightMean 200 and threshold 121 give 40 + 0.3 * 160 = 88. On a
    // field of one level every value is 0, no level lies below 0, and the field holds no ink.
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

// The format dispatch matches sampleField's.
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
