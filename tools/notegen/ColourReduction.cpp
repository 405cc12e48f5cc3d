/*
 * Reduces a 24-bit scan to the storage forms the generator writes. fitPalette counts every pixel
 * into a histogram of its top five bits per channel, keeping exact channel sums per bin. It then
 * splits boxes of that histogram by median cut and gives each box the rounded mean of its pixels.
 * toStorage calls fitPalette only for the palette form, maps each of the 32768 bins to its nearest
 * entry and indexes pixels through that table; the other forms convert pixel by pixel.
 */
#include "tools/notegen/ColourReduction.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

constexpr int Bins = 32 * 32 * 32;

// Red goes in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. For example, (200, 100, 50) gives
// 25, 12 and 6, so the bin is 25 * 1024 + 12 * 32 + 6 = 25990.
int binOf(const std::uint8_t* p) { return ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3); }

struct Histogram {
    // Exact channel sums are kept per bin, so a box's mean uses the full 8-bit values rather than
    // bin centres.
    std::vector<std::uint64_t> count = std::vector<std::uint64_t>(Bins, 0);
    std::vector<std::array<std::uint64_t, 3>> sum = std::vector<std::array<std::uint64_t, 3>>(Bins, {0, 0, 0});
};

// A box of the 32 x 32 x 32 histogram, bounds inclusive.
struct Box {
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};
    std::uint64_t pixels = 0;
};

int binAt(const std::array<int, 3>& c) { return (c[0] << 10) | (c[1] << 5) | c[2]; }

template <typename F>
void forEachBin(const Box& box, F&& f)
{
    std::array<int, 3> c{};
    for (c[0] = box.lo[0]; c[0] <= box.hi[0]; ++c[0])
        for (c[1] = box.lo[1]; c[1] <= box.hi[1]; ++c[1])
            for (c[2] = box.lo[2]; c[2] <= box.hi[2]; ++c[2])
                f(c, binAt(c));
}

// Shrinks a box to the bins it holds pixels in and counts them.
void shrink(Box& box, const Histogram& h)
{
    Box fitted;
    // The bounds start inverted, so the first occupied bin sets both of them. A box with no pixels
    // stays inverted, and forEachBin then visits nothing.
    fitted.lo = {31, 31, 31};
    fitted.hi = {0, 0, 0};
    forEachBin(box, [&](const std::array<int, 3>& c, int bin) {
        if (h.count[static_cast<std::size_t>(bin)] == 0)
            return;
        fitted.pixels += h.count[static_cast<std::size_t>(bin)];
        for (int a = 0; a < 3; ++a) {
            fitted.lo[static_cast<std::size_t>(a)] = std::min(fitted.lo[static_cast<std::size_t>(a)], c[static_cast<std::size_t>(a)]);
            fitted.hi[static_cast<std::size_t>(a)] = std::max(fitted.hi[static_cast<std::size_t>(a)], c[static_cast<std::size_t>(a)]);
        }
    });
    box = fitted;
}

// On equal extents the lower axis wins, so red is preferred over green and green over blue.
int longestAxis(const Box& b)
{
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (b.hi[static_cast<std::size_t>(a)] - b.lo[static_cast<std::size_t>(a)]
            > b.hi[static_cast<std::size_t>(axis)] - b.lo[static_cast<std::size_t>(axis)])
            axis = a;
    return axis;
}

} // namespace

std::vector<Colour> fitPalette(const Image& rgb24, int maxColours)
{
    if (rgb24.format() != PixelFormat::Rgb24)
        throw std::invalid_argument("palette fitting needs a 24-bit image");
    Histogram h;
    for (int y = 0; y < rgb24.height(); ++y) {
        const std::uint8_t* p = rgb24.row(y);
        for (int x = 0; x < rgb24.width(); ++x, p += 3) {
            const auto bin = static_cast<std::size_t>(binOf(p));
            ++h.count[bin];
            h.sum[bin][0] += p[0];
            h.sum[bin][1] += p[1];
            h.sum[bin][2] += p[2];
        }
    }

    std::vector<Box> boxes(1);
    boxes[0].hi = {31, 31, 31};
    shrink(boxes[0], h);
    if (boxes[0].pixels == 0)
        return {Black};
    while (static_cast<int>(boxes.size()) < maxColours) {
        // Split the box with the most pixels times extent along its longest side.
        std::size_t pick = boxes.size();
        std::uint64_t best = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const int axis = longestAxis(boxes[i]);
            const auto extent = static_cast<std::uint64_t>(boxes[i].hi[static_cast<std::size_t>(axis)] - boxes[i].lo[static_cast<std::size_t>(axis)]);
            // A box with zero extent on its longest axis is a single bin and cannot be split. When
            // no box can be split, pick stays at size() and the table ends with fewer than
            // maxColours entries.
            if (extent > 0 && boxes[i].pixels * extent > best) {
                best = boxes[i].pixels * extent;
                pick = i;
            }
        }
        if (pick == boxes.size())
            break;
        // This reference into boxes is used up before push_back can move the vector's storage.
        Box& box = boxes[pick];
        const auto axis = static_cast<std::size_t>(longestAxis(box));
        std::vector<std::uint64_t> slab(32, 0);
        forEachBin(box, [&](const std::array<int, 3>& c, int bin) { slab[static_cast<std::size_t>(c[axis])] += h.count[static_cast<std::size_t>(bin)]; });
        std::uint64_t running = 0;
        int cut = box.lo[axis];
        // The box is cut after the first slice where the running count reaches half. v stops
        // before hi, so the upper part always keeps the last slice. For slices 3 to 6 holding 10,
        // 5, 20 and 15 of 50 pixels, the running counts are 10, 15 and 35, so cut is 5: the lower
        // part keeps 3 to 5 and the upper part keeps 6.
        for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
            running += slab[static_cast<std::size_t>(v)];
            cut = v;
            if (running * 2 >= box.pixels)
                break;
        }
        Box upper = box;
        upper.lo[axis] = cut + 1;
        box.hi[axis] = cut;
        // Both parts hold pixels, because shrink left occupied slices at lo and hi of the axis.
        // The mean below therefore never divides by zero pixels.
        shrink(box, h);
        shrink(upper, h);
        boxes.push_back(upper);
    }

    std::vector<Colour> table;
    table.reserve(boxes.size());
    for (const Box& b : boxes) {
        std::array<std::uint64_t, 3> s{};
        forEachBin(b, [&](const std::array<int, 3>&, int bin) {
            for (std::size_t a = 0; a < 3; ++a)
                s[a] += h.sum[static_cast<std::size_t>(bin)][a];
        });
        // The mean is rounded by adding half the count before dividing, so a sum of 1001 over 2
        // pixels gives 501 rather than 500.
        table.push_back(makeColour(static_cast<std::uint32_t>((s[0] + b.pixels / 2) / b.pixels),
                                   static_cast<std::uint32_t>((s[1] + b.pixels / 2) / b.pixels),
                                   static_cast<std::uint32_t>((s[2] + b.pixels / 2) / b.pixels)));
    }
    return table;
}

Image toStorage(const Image& rgb24, Storage storage)
{
    if (rgb24.format() != PixelFormat::Rgb24)
        throw std::invalid_argument("storage conversion needs a 24-bit image");
    const int w = rgb24.width();
    const int h = rgb24.height();
    switch (storage) {
    case Storage::Rgb24:
        return rgb24;
    case Storage::Rgb32: {
        Image out(PixelFormat::Rgb32, w, h);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* p = rgb24.row(y);
            Colour* q = out.rowRgb32(y);
            for (int x = 0; x < w; ++x, p += 3)
                q[x] = makeColour(p[0], p[1], p[2]);
        }
        return out;
    }
    case Storage::Gray8: {
        Image out = Image::gray(w, h);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* p = rgb24.row(y);
            std::uint8_t* q = out.row(y);
            for (int x = 0; x < w; ++x, p += 3)
                q[x] = GrayLevel(makeColour(p[0], p[1], p[2]));
        }
        return out;
    }
    case Storage::Palette8: {
        // The palette is fitted with the default of at most 256 entries, so every index fits in a
        // byte.
        const std::vector<Colour> table = fitPalette(rgb24);
        // Nearest entry for every 15-bit bin, by the bin's centre colour.
        std::vector<std::uint8_t> lut(Bins);
        for (int bin = 0; bin < Bins; ++bin) {
            // A bin's centre is its top five bits shifted back plus 4, so bin 25990 stands for
            // (204, 100, 52).
            const int r = ((bin >> 10) << 3) + 4, g = (((bin >> 5) & 31) << 3) + 4, b = ((bin & 31) << 3) + 4;
            int best = std::numeric_limits<int>::max();
            for (std::size_t i = 0; i < table.size(); ++i) {
                const int dr = r - static_cast<int>(redOf(table[i]));
                const int dg = g - static_cast<int>(greenOf(table[i]));
                const int db = b - static_cast<int>(blueOf(table[i]));
                const int d = dr * dr + dg * dg + db * db;
                // A strict less-than keeps the lower index on equal distances. The table is never
                // empty, so every bin gets an entry.
                if (d < best) {
                    best = d;
                    lut[static_cast<std::size_t>(bin)] = static_cast<std::uint8_t>(i);
                }
            }
        }
        Image out(PixelFormat::Indexed8, w, h, table);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* p = rgb24.row(y);
            std::uint8_t* q = out.row(y);
            for (int x = 0; x < w; ++x, p += 3)
                q[x] = lut[static_cast<std::size_t>(binOf(p))];
        }
        return out;
    }
    }
    // This is reached only for a storage value outside the enumerators, and the input comes back
    // unchanged.
    return rgb24;
}

} // namespace kvindo::notegen
