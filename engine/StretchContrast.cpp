#include "engine/StretchContrast.h"

#include "engine/BufferPool.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <array>

namespace kvindo {

namespace {

using Histogram = std::array<std::int64_t, 256>;

// The part of the inclusive rectangle that lies inside the image, as
// half-open bounds; empty when they do not overlap.
struct Clip {
    int x0, x1, y0, y1;
    [[nodiscard]] bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Clip clipTo(const Image& image, const Rect& r)
{
    Clip c{};
    c.x0 = static_cast<int>(std::max<std::int64_t>(r.left, 0));
    c.x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{r.right} + 1, image.width()));
    c.y0 = static_cast<int>(std::max<std::int64_t>(r.top, 0));
    c.y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{r.bottom} + 1, image.height()));
    return c;
}

// The gray levels of the pixels inside the clip, row by row, read once for
// both the histogram and the mapping.
PooledVector<std::uint8_t> clipLevels(const Image& image, const Clip& c)
{
    const auto width = static_cast<std::size_t>(c.x1 - c.x0);
    PooledVector<std::uint8_t> levels(width * static_cast<std::size_t>(c.y1 - c.y0));
    std::uint8_t* out = levels.data();
    for (int y = c.y0; y < c.y1; ++y, out += width) {
        if (image.format() == PixelFormat::Rgb32) {
            const Colour* row = image.rowRgb32(y) + c.x0;
            for (std::size_t x = 0; x < width; ++x)
                out[x] = GrayLevel(row[x]);
        } else {
            for (std::size_t x = 0; x < width; ++x)
                out[x] = GrayLevel(image.pixelInside(c.x0 + static_cast<int>(x), y));
        }
    }
    return levels;
}

// How many of the levels are of each value. Four tallies take the levels in
// turn and are added up at the end, so that a run of one level, as a flat
// region is, does not make every count wait for the one before.
Histogram levelCounts(const PooledVector<std::uint8_t>& levels)
{
    std::array<Histogram, 4> tally{};
    std::size_t k = 0;
    for (; k + 4 <= levels.size(); k += 4) {
        ++tally[0][levels[k]];
        ++tally[1][levels[k + 1]];
        ++tally[2][levels[k + 2]];
        ++tally[3][levels[k + 3]];
    }
    for (; k < levels.size(); ++k)
        ++tally[0][levels[k]];
    Histogram total{};
    for (std::size_t g = 0; g < total.size(); ++g)
        total[g] = tally[0][g] + tally[1][g] + tally[2][g] + tally[3][g];
    return total;
}

// Writes every pixel inside the clip as the colour its level maps to.
void applyMap(Image& image, const Clip& c, const PooledVector<std::uint8_t>& levels, const std::array<Colour, 256>& map)
{
    const auto width = static_cast<std::size_t>(c.x1 - c.x0);
    const std::uint8_t* in = levels.data();
    for (int y = c.y0; y < c.y1; ++y, in += width) {
        if (image.format() == PixelFormat::Rgb32) {
            Colour* row = image.rowRgb32(y) + c.x0;
            for (std::size_t x = 0; x < width; ++x)
                row[x] = map[in[x]];
        } else {
            for (std::size_t x = 0; x < width; ++x)
                image.setPixelInside(c.x0 + static_cast<int>(x), y, map[in[x]]);
        }
    }
}

std::int64_t sumCounts(const Histogram& count, std::int64_t from, std::int64_t to)
{
    std::int64_t s = 0;
    for (std::int64_t k = std::max<std::int64_t>(from, 0); k <= std::min<std::int64_t>(to, 255); ++k)
        s += count[static_cast<std::size_t>(k)];
    return s;
}

// Floor division by a positive divisor.
std::int64_t floorDivide(std::int64_t numerator, std::int64_t divisor) noexcept
{
    const std::int64_t q = numerator / divisor;
    return (numerator % divisor != 0 && numerator < 0) ? q - 1 : q;
}

// The level each gray level maps to: 255 - Round((high - g) * 255 / (high
// - low)), halves to even, clamped to 0..255; every level goes to high when
// high == low. The ratio is formed in whole numbers: of two integers below
// 2^17 it is either exactly halfway between two integers, which extended
// precision holds exactly, or at least 1/510 away from such a half, much
// farther than the extended quotient can be off (2^-47); so it rounds the
// same either way. Quotient and remainder are stepped from level to level.
std::array<std::uint8_t, 256> stretchLevels(std::uint8_t low, std::uint8_t high)
{
    std::array<std::uint8_t, 256> map{};
    if (high == low) {
        map.fill(high);
        return map;
    }
    std::int64_t divisor = int{high} - int{low};
    std::int64_t numerator = std::int64_t{high} * 255; // at level 0
    std::int64_t step = -255;                         // per level
    if (divisor < 0) {
        divisor = -divisor;
        numerator = -numerator;
        step = -step;
    }
    std::int64_t quotient = floorDivide(numerator, divisor);
    std::int64_t remainder = numerator - quotient * divisor; // 0 <= remainder < divisor
    const std::int64_t stepQuotient = floorDivide(step, divisor);
    const std::int64_t stepRemainder = step - stepQuotient * divisor;
    for (std::uint8_t& level : map) {
        const bool up = 2 * remainder > divisor || (2 * remainder == divisor && (quotient & 1) != 0);
        level = static_cast<std::uint8_t>(std::clamp<std::int64_t>(255 - (quotient + up), 0, 255));
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++quotient;
        }
    }
    return map;
}

std::uint8_t wrap8(std::int64_t v) { return static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) & 0xFFu); }

} // namespace

std::array<std::uint8_t, 256> contrastLevels(const std::array<std::int64_t, 256>& count, std::int64_t area,
                                            std::uint8_t mode, std::int32_t darkAmount, std::int32_t lightAmount)
{
    std::uint8_t high = 0;
    std::uint8_t low = 255;
    for (int g = 0; g < 256; ++g)
        if (count[static_cast<std::size_t>(g)] != 0) {
            low = std::min(low, static_cast<std::uint8_t>(g));
            high = std::max(high, static_cast<std::uint8_t>(g));
        }

    // 3. Bound adjustment.
    if (mode == 1) {
        Real t = roundEven(static_cast<Real>(lightAmount) / 100 * static_cast<Real>(area));
        std::int64_t s = count[high];
        while (static_cast<Real>(s) < t && int{high} > int{low} + 1) {
            --high;
            s += count[high];
        }
        t = roundEven(static_cast<Real>(darkAmount) / 100 * static_cast<Real>(area));
        s = count[low];
        while (static_cast<Real>(s) < t && int{low} + 1 < int{high}) {
            ++low;
            s += count[low];
        }
    } else if (mode == 2) {
        high = wrap8(std::int64_t{high} - lightAmount);
        low = wrap8(std::int64_t{low} + darkAmount);
    } else if (mode == 3) {
        std::int64_t i = 0;
        while (low < high && i != 10) {
            const std::int64_t darkMass = sumCounts(count, low, std::min<std::int64_t>(low + i * darkAmount, 255));
            const std::int64_t lightFrom = std::int64_t{high} - i * lightAmount;
            const std::int64_t lightMass = lightFrom < 0 ? 0 : sumCounts(count, lightFrom, high);
            if (static_cast<Real>(darkMass + lightMass) >= 0.75L * static_cast<Real>(area))
                break;
            ++i;
        }
        low = wrap8(std::int64_t{low} + i * darkAmount);
        high = wrap8(std::int64_t{high} - i * lightAmount);
        if (high < low) {
            low = wrap8(std::int64_t{low} - darkAmount);
            high = wrap8(std::int64_t{high} + lightAmount);
        }
    }

    // 4. Mapping, through a table of the 256 levels.
    return stretchLevels(low, high);
}

void StretchContrast(Image& image, std::uint8_t mode, const Rect& rect, std::int32_t darkAmount,
                     std::int32_t lightAmount)
{
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    const Clip clip = clipTo(image, rect);

    // 1. Histogram. Pixels of the rectangle outside the image count as 255.
    Histogram count{};
    const std::int64_t area = (std::int64_t{rect.right} - rect.left + 1) * (std::int64_t{rect.bottom} - rect.top + 1);
    std::int64_t inside = 0;
    PooledVector<std::uint8_t> levels;
    if (!clip.empty()) {
        inside = std::int64_t{clip.x1 - clip.x0} * (clip.y1 - clip.y0);
        levels = clipLevels(image, clip);
        count = levelCounts(levels);
    }
    count[255] += area - inside;
    const std::array<std::uint8_t, 256> stretched = contrastLevels(count, area, mode, darkAmount, lightAmount);
    std::array<Colour, 256> map{};
    for (std::size_t g = 0; g < map.size(); ++g)
        map[g] = grayColour(stretched[g]);
    if (!clip.empty())
        applyMap(image, clip, levels, map);
}

} // namespace kvindo
