#include "engine/StretchContrast.h"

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

// Applies f(gray) -> gray to every pixel inside the clip, through the
// format's own row layout.
template <typename F>
void forEachPixel(Image& image, const Clip& c, F&& f)
{
    if (image.format() == PixelFormat::Rgb32) {
        for (int y = c.y0; y < c.y1; ++y) {
            Colour* row = image.rowRgb32(y);
            for (int x = c.x0; x < c.x1; ++x)
                row[x] = f(GrayLevel(row[x]));
        }
        return;
    }
    for (int y = c.y0; y < c.y1; ++y)
        for (int x = c.x0; x < c.x1; ++x)
            image.setPixelInside(x, y, f(GrayLevel(image.pixelInside(x, y))));
}

std::int64_t sumCounts(const Histogram& count, std::int64_t from, std::int64_t to)
{
    std::int64_t s = 0;
    for (std::int64_t k = std::max<std::int64_t>(from, 0); k <= std::min<std::int64_t>(to, 255); ++k)
        s += count[static_cast<std::size_t>(k)];
    return s;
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
    std::array<std::uint8_t, 256> levels{};
    for (int g = 0; g < 256; ++g) {
        std::int64_t t;
        if (high == low) {
            t = high;
        } else {
            const Real v = static_cast<Real>(int{high} - g) * 255 / static_cast<Real>(int{high} - int{low});
            t = 255 - static_cast<std::int64_t>(roundEven(v));
        }
        t = std::clamp<std::int64_t>(t, 0, 255);
        levels[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(t);
    }
    return levels;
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
    if (!clip.empty()) {
        inside = std::int64_t{clip.x1 - clip.x0} * (clip.y1 - clip.y0);
        if (image.format() == PixelFormat::Rgb32) {
            for (int y = clip.y0; y < clip.y1; ++y) {
                const Colour* row = image.rowRgb32(y);
                for (int x = clip.x0; x < clip.x1; ++x)
                    ++count[GrayLevel(row[x])];
            }
        } else {
            for (int y = clip.y0; y < clip.y1; ++y)
                for (int x = clip.x0; x < clip.x1; ++x)
                    ++count[GrayLevel(image.pixelInside(x, y))];
        }
    }
    count[255] += area - inside;
    const std::array<std::uint8_t, 256> levels = contrastLevels(count, area, mode, darkAmount, lightAmount);
    std::array<Colour, 256> map{};
    for (std::size_t g = 0; g < map.size(); ++g)
        map[g] = grayColour(levels[g]);
    if (!clip.empty())
        forEachPixel(image, clip, [&map](std::uint8_t g) { return map[g]; });
}

} // namespace kvindo
