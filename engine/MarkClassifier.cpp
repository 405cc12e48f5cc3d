#include "engine/MarkClassifier.h"

#include "engine/StretchContrast.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace kvindo {

namespace {

// Bands need 6 rows or more (last - first > 4), marks 7 columns or more
// (last - first > 5).
constexpr std::int32_t MinBandSpan = 4;
constexpr std::int32_t MinBlobSpan = 5;

struct Run {
    std::int32_t First = 0;
    std::int32_t Last = 0;
};

// Runs of entries at or below the threshold, found the way the classifier
// has always walked its profiles: the walk stops one entry short of the end,
// so the last entry never belongs to a run and a run reaching it ends one
// entry earlier. A run is kept when last - first > minSpan.
std::vector<Run> darkRuns(const std::vector<std::int64_t>& profile, std::int64_t threshold, std::int32_t minSpan)
{
    std::vector<Run> runs;
    const auto end = static_cast<std::int32_t>(profile.size()) - 1;
    std::int32_t pos = 0;
    while (pos < end) {
        while (profile[static_cast<std::size_t>(pos)] > threshold && pos < end)
            ++pos;
        const std::int32_t first = pos;
        while (profile[static_cast<std::size_t>(pos)] <= threshold && pos < end)
            ++pos;
        const std::int32_t last = pos - 1;
        if (last - first > minSpan)
            runs.push_back(Run{first, last});
    }
    return runs;
}

// The minimum is the true one. A minimum started at the classic 100000
// gives the same value for every region up to 392 columns wide (every row or
// column sum stays below it); wider regions could pass that mark.
std::int64_t minimumOf(const std::vector<std::int64_t>& profile)
{
    return profile.empty() ? 100000 : *std::min_element(profile.begin(), profile.end());
}

std::int64_t maximumOf(const std::vector<std::int64_t>& profile)
{
    std::int64_t m = 0;
    for (const std::int64_t v : profile)
        m = std::max(m, v);
    return m;
}

} // namespace

std::int32_t markShapeCode(std::int32_t eb, std::int32_t ew) noexcept
{
    // |ew - eb| >= eb / 2 in exact integers.
    const std::int64_t diff = std::int64_t{ew} - eb;
    const std::int64_t absDiff = diff < 0 ? -diff : diff;
    return 2 * absDiff >= std::int64_t{eb} ? 2 : 1;
}

std::int32_t markLayoutCode(std::span<const std::int32_t> shapeCodes) noexcept
{
    struct Layout {
        std::array<std::int32_t, 4> Codes;
        std::size_t Count;
        std::int32_t Result;
    };
    static constexpr std::array<Layout, 10> Layouts{{
        {{1, 2}, 2, 1},
        {{2, 1}, 2, 2},
        {{1, 1, 2}, 3, 3},
        {{2, 1, 1}, 3, 4},
        {{1, 2, 2}, 3, 5},
        {{2, 2, 1}, 3, 6},
        {{1, 1, 2, 2}, 4, 7},
        {{2, 2, 1, 1}, 4, 8},
        {{1, 2, 2, 2}, 4, 9},
        {{2, 2, 2, 1}, 4, 10},
    }};
    const std::size_t k = shapeCodes.size();
    if (k < 2 || k > 4)
        return 0;
    for (const Layout& layout : Layouts)
        if (layout.Count == k && std::equal(shapeCodes.begin(), shapeCodes.end(), layout.Codes.begin()))
            return layout.Result;
    return -1;
}

// The classifier was laid out for regions of up to 101 x 251 pixels, 10
// bands and 15 marks per band, the most a mark region holds at 300 dpi. Every
// profile, band list and mark list here is sized from the region instead, so
// a larger region (a scan above 300 dpi) or one that splits into more bands
// or marks is read by the same steps, only with more storage.
std::int32_t ClassifyMark(const Image& region)
{
    const int w = region.width();
    const int h = region.height();
    if (w <= 0 || h <= 0)
        return 0; // no rows, no bands, no shape codes

    // The gray levels of a working copy: the region one to one, except its
    // last column and last row, which stay white; then its contrast
    // stretched over the whole copy.
    const auto width = static_cast<std::size_t>(w);
    std::vector<std::uint8_t> gray(width * static_cast<std::size_t>(h), 255);
    std::array<std::int64_t, 256> count{};
    for (int y = 0; y + 1 < h; ++y) {
        std::uint8_t* out = gray.data() + static_cast<std::size_t>(y) * width;
        if (region.format() == PixelFormat::Rgb32) {
            const Colour* in = region.rowRgb32(y);
            for (int x = 0; x + 1 < w; ++x)
                out[x] = GrayLevel(in[x]);
        } else {
            for (int x = 0; x + 1 < w; ++x)
                out[x] = GrayLevel(region.pixelInside(x, y));
        }
    }
    for (const std::uint8_t level : gray)
        ++count[level];
    const std::array<std::uint8_t, 256> stretched
        = contrastLevels(count, static_cast<std::int64_t>(gray.size()), 3, 0, 25);

    std::vector<std::int64_t> rows(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = gray.data() + static_cast<std::size_t>(y) * width;
        std::int64_t sum = 0;
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = stretched[out[x]];
            sum += out[x];
        }
        rows[static_cast<std::size_t>(y)] = sum;
    }

    const std::int64_t rowMin = minimumOf(rows);
    const std::int64_t rowThreshold = rowMin + 5 * (maximumOf(rows) - rowMin) / 6;
    const std::vector<Run> bands = darkRuns(rows, rowThreshold, MinBandSpan);

    std::vector<std::int32_t> shapeCodes;
    std::vector<std::int64_t> columns(width);
    for (const Run& band : bands) {
        std::fill(columns.begin(), columns.end(), 0);
        for (std::int32_t y = band.First; y <= band.Last; ++y) {
            const std::uint8_t* in = gray.data() + static_cast<std::size_t>(y) * width;
            for (std::size_t x = 0; x < width; ++x)
                columns[x] += in[x];
        }
        const std::int64_t columnMin = minimumOf(columns);
        const std::int64_t columnThreshold = columnMin + (maximumOf(columns) - columnMin) / 2;
        const std::vector<Run> blobs = darkRuns(columns, columnThreshold, MinBlobSpan);
        // A band with no mark or with several marks adds no code.
        if (blobs.size() == 1)
            shapeCodes.push_back(markShapeCode(band.Last - band.First, blobs.front().Last - blobs.front().First));
    }
    return markLayoutCode(shapeCodes);
}

} // namespace kvindo
