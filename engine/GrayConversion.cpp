#include "engine/GrayConversion.h"

#include "engine/GrayView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace kvindo {

namespace {

constexpr int CubeLevels = 6;
constexpr int CubeStep = 51;
constexpr int CubeEntries = CubeLevels * CubeLevels * CubeLevels; // 216
constexpr int VgaFirst = CubeEntries;                              // 216
constexpr int VgaCount = 8;
constexpr int GrayFirst = VgaFirst + VgaCount;                     // 224
constexpr int GrayCount = 32;

// The VGA colours that the cube lacks: the half-intensity colours and the
// two VGA grays.
constexpr Colour VgaExtras[VgaCount] = {
    makeColour(128, 0, 0),   makeColour(0, 128, 0),   makeColour(128, 128, 0),   makeColour(0, 0, 128),
    makeColour(128, 0, 128), makeColour(0, 128, 128), makeColour(192, 192, 192), makeColour(128, 128, 128),
};

// Fill grays at 2 + 8k: none coincides with a cube or VGA gray, and no gray
// level is further than 4 from an entry.
constexpr std::uint32_t fillGray(int k) { return 2u + 8u * static_cast<std::uint32_t>(k); }

std::array<Colour, 256> buildPalette()
{
    std::array<Colour, 256> p{};
    for (int r = 0; r < CubeLevels; ++r)
        for (int g = 0; g < CubeLevels; ++g)
            for (int b = 0; b < CubeLevels; ++b)
                p[static_cast<std::size_t>(36 * r + 6 * g + b)] = makeColour(
                    static_cast<std::uint32_t>(r * CubeStep), static_cast<std::uint32_t>(g * CubeStep),
                    static_cast<std::uint32_t>(b * CubeStep));
    for (int i = 0; i < VgaCount; ++i)
        p[static_cast<std::size_t>(VgaFirst + i)] = VgaExtras[i];
    for (int k = 0; k < GrayCount; ++k)
        p[static_cast<std::size_t>(GrayFirst + k)] = grayColour(fillGray(k));
    return p;
}

constexpr int sq(int v) { return v * v; }

// The full table colour -> final gray, built once. The nearest entry is
// found in index order (cube, VGA, fill grays) with strict comparisons, so
// ties go to the lowest index as a direct search would give. The cube's
// nearest entry is separable by channel; the nearest fill gray depends only
// on R + G + B.
std::unique_ptr<std::uint8_t[]> buildGrayTable()
{
    const auto& palette = HalftonePalette();
    int cubeIndex[256];
    int cubeError[256];
    for (int v = 0; v < 256; ++v) {
        const int level = (v + CubeStep / 2) / CubeStep; // no ties: 51 is odd
        cubeIndex[v] = level;
        cubeError[v] = sq(v - level * CubeStep);
    }
    // Nearest fill gray by channel sum; a sum exactly between two grays goes
    // to the lower one (lower index).
    int grayForSum[766];
    for (int s = 0; s <= 765; ++s) {
        int best = 0;
        for (int k = 1; k < GrayCount; ++k)
            if (std::abs(3 * static_cast<int>(fillGray(k)) - s) < std::abs(3 * static_cast<int>(fillGray(best)) - s))
                best = k;
        grayForSum[s] = static_cast<int>(fillGray(best));
    }
    std::uint8_t cubeGray[CubeEntries]{};
    for (int i = 0; i < CubeEntries; ++i)
        cubeGray[i] = GrayLevel(palette[static_cast<std::size_t>(i)]);
    std::uint8_t vgaGray[VgaCount];
    int vr[VgaCount], vg[VgaCount], vb[VgaCount];
    for (int i = 0; i < VgaCount; ++i) {
        vgaGray[i] = GrayLevel(VgaExtras[i]);
        vr[i] = static_cast<int>(redOf(VgaExtras[i]));
        vg[i] = static_cast<int>(greenOf(VgaExtras[i]));
        vb[i] = static_cast<int>(blueOf(VgaExtras[i]));
    }

    // The b ranges of the cube's six blue levels.
    int levelFirst[CubeLevels];
    int levelLast[CubeLevels];
    for (int l = 0; l < CubeLevels; ++l) {
        levelFirst[l] = 256;
        levelLast[l] = -1;
    }
    for (int v = 0; v < 256; ++v) {
        levelFirst[cubeIndex[v]] = std::min(levelFirst[cubeIndex[v]], v);
        levelLast[cubeIndex[v]] = std::max(levelLast[cubeIndex[v]], v);
    }

    // Every entry is written below, so the table is left uninitialised.
    std::unique_ptr<std::uint8_t[]> table(new std::uint8_t[std::size_t{1} << 24]);
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            std::uint8_t* out = table.get() + ((static_cast<std::size_t>(r) << 16) | (static_cast<std::size_t>(g) << 8));
            const int cubeRg = cubeError[r] + cubeError[g];
            const int cubeBase = 36 * cubeIndex[r] + 6 * cubeIndex[g];
            // First the cube alone, whose nearest entry is separable: six runs
            // of blue values.
            for (int l = 0; l < CubeLevels; ++l)
                std::memset(out + levelFirst[l], cubeGray[cubeBase + l],
                            static_cast<std::size_t>(levelLast[l] - levelFirst[l] + 1));

            // Another entry can only win where its distance is at most the
            // cube's worst case for this red and green. Each candidate gives
            // a window of blue values; outside the union of the windows the
            // cube's entry stands (on a tie it has the lower index anyway).
            const int worstCube = cubeRg + sq(CubeStep / 2);
            int active[VgaCount]{};
            int activeCount = 0;
            int vgaPartial[VgaCount];
            int windowFirst = 256;
            int windowLast = -1;
            for (int i = 0; i < VgaCount; ++i) {
                vgaPartial[i] = sq(r - vr[i]) + sq(g - vg[i]);
                const int slack = worstCube - vgaPartial[i];
                if (slack < 0)
                    continue;
                active[activeCount++] = i;
                const int half = static_cast<int>(std::sqrt(static_cast<double>(slack))) + 1;
                windowFirst = std::min(windowFirst, vb[i] - half);
                windowLast = std::max(windowLast, vb[i] + half);
            }
            // The nearest gray to (r, g, b) lies at a distance of
            // (r - g)^2 / 2 + 2/3 (b - (r + g) / 2)^2 from it at best.
            const double graySlack = worstCube - sq(r - g) / 2.0;
            const bool grayActive = graySlack >= 0;
            if (grayActive) {
                const int half = static_cast<int>(std::sqrt(1.5 * graySlack)) + 2;
                const int middle = (r + g) / 2;
                windowFirst = std::min(windowFirst, middle - half);
                windowLast = std::max(windowLast, middle + half);
            }
            windowFirst = std::max(windowFirst, 0);
            windowLast = std::min(windowLast, 255);

            for (int b = windowFirst; b <= windowLast; ++b) {
                int bestDistance = cubeRg + cubeError[b];
                std::uint8_t bestGray = cubeGray[cubeBase + cubeIndex[b]];
                for (int k = 0; k < activeCount; ++k) {
                    const int i = active[k];
                    const int d = vgaPartial[i] + sq(b - vb[i]);
                    if (d < bestDistance) {
                        bestDistance = d;
                        bestGray = vgaGray[i];
                    }
                }
                if (grayActive) {
                    const int v = grayForSum[r + g + b];
                    const int d = sq(r - v) + sq(g - v) + sq(b - v);
                    if (d < bestDistance)
                        bestGray = static_cast<std::uint8_t>(v);
                }
                out[b] = bestGray;
            }
        }
    }
    return table;
}

const std::uint8_t* grayTable()
{
    static std::once_flag once;
    static std::unique_ptr<std::uint8_t[]> table;
    std::call_once(once, [] { table = buildGrayTable(); });
    return table.get();
}

inline std::uint8_t lookup(const std::uint8_t* table, std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept
{
    return table[(r << 16) | (g << 8) | b];
}

} // namespace

const std::array<Colour, 256>& HalftonePalette()
{
    static const std::array<Colour, 256> palette = buildPalette();
    return palette;
}

std::uint8_t nearestHalftoneIndex(Colour c) noexcept
{
    const auto& palette = HalftonePalette();
    std::uint8_t best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        const Colour p = palette[static_cast<std::size_t>(i)];
        const int d = sq(static_cast<int>(redOf(c)) - static_cast<int>(redOf(p)))
            + sq(static_cast<int>(greenOf(c)) - static_cast<int>(greenOf(p)))
            + sq(static_cast<int>(blueOf(c)) - static_cast<int>(blueOf(p)));
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

const std::uint8_t* halftoneGrayTable()
{
    return grayTable();
}

std::uint8_t halftoneGray(Colour c) noexcept
{
    return lookup(grayTable(), redOf(c), greenOf(c), blueOf(c));
}

void ToGrayPalette(Image& image)
{
    if (image.isGray())
        return;
    image = GrayCopy(image);
}

Image GrayCopy(const Image& image)
{
    if (image.isGray())
        return image;
    Image out = Image::gray(image.width(), image.height());
    if (image.format() == PixelFormat::Rgb24) {
        const std::uint8_t* table = grayTable();
        // Rows are packed in both images, so the pixels are one flat run.
        // Four bytes are read at once while a fourth byte still lies inside
        // the buffer: the table index R << 16 | G << 8 | B is then the byte
        // swap of the word, shifted. The very last pixel is read byte by byte.
        const std::size_t count = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
        if (count == 0)
            return out;
        const std::uint8_t* in = image.data();
        std::uint8_t* o = out.data();
        for (std::size_t i = 0; i + 1 < count; ++i, in += 3) {
            std::uint32_t word;
            std::memcpy(&word, in, sizeof word);
            o[i] = table[__builtin_bswap32(word) >> 8];
        }
        o[count - 1] = lookup(table, in[0], in[1], in[2]);
        return out;
    }
    // Every other format through the view's reader for it, which gives each
    // pixel the same level.
    GrayView(image).withReader([&](const auto& grayAt) {
        for (int y = 0; y < image.height(); ++y) {
            std::uint8_t* o = out.row(y);
            for (int x = 0; x < image.width(); ++x)
                o[x] = grayAt(x, y);
        }
    });
    return out;
}

} // namespace kvindo
