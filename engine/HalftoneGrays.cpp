#include "engine/HalftoneGrays.h"

#include "engine/GrayConversion.h"
#include "engine/HalftoneLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kvindo {

using namespace halftone;

namespace {

constexpr std::size_t Rows = std::size_t{1} << 16;
// Rows are written in slabs of this many.
constexpr std::size_t SlabRows = 256;

} // namespace

// What every row is worked out from. The nearest entry is found in index
// order (cube, VGA, fill grays) with strict comparisons, so ties go to the
// lowest index as a direct search would give. The cube's nearest entry is
// separable by channel; the nearest fill gray depends only on R + G + B.
struct HalftoneGrays::Constants {
    int cubeIndex[256];
    int cubeError[256];
    int grayForSum[766];
    std::uint8_t cubeGray[CubeEntries]{};
    std::uint8_t vgaGray[VgaCount];
    int vr[VgaCount], vg[VgaCount], vb[VgaCount];
    // The b ranges of the cube's six blue levels.
    int levelFirst[CubeLevels];
    int levelLast[CubeLevels];

    Constants()
    {
        const auto& palette = HalftonePalette();
        for (int v = 0; v < 256; ++v) {
            const int level = (v + CubeStep / 2) / CubeStep; // no ties: 51 is odd
            cubeIndex[v] = level;
            cubeError[v] = sq(v - level * CubeStep);
        }
        // Nearest fill gray by channel sum; a sum exactly between two grays
        // goes to the lower one (lower index).
        for (int s = 0; s <= 765; ++s) {
            int best = 0;
            for (int k = 1; k < GrayCount; ++k)
                if (std::abs(3 * static_cast<int>(fillGray(k)) - s) < std::abs(3 * static_cast<int>(fillGray(best)) - s))
                    best = k;
            grayForSum[s] = static_cast<int>(fillGray(best));
        }
        for (int i = 0; i < CubeEntries; ++i)
            cubeGray[i] = GrayLevel(palette[static_cast<std::size_t>(i)]);
        for (int i = 0; i < VgaCount; ++i) {
            vgaGray[i] = GrayLevel(VgaExtras[i]);
            vr[i] = static_cast<int>(redOf(VgaExtras[i]));
            vg[i] = static_cast<int>(greenOf(VgaExtras[i]));
            vb[i] = static_cast<int>(blueOf(VgaExtras[i]));
        }
        for (int l = 0; l < CubeLevels; ++l) {
            levelFirst[l] = 256;
            levelLast[l] = -1;
        }
        for (int v = 0; v < 256; ++v) {
            levelFirst[cubeIndex[v]] = std::min(levelFirst[cubeIndex[v]], v);
            levelLast[cubeIndex[v]] = std::max(levelLast[cubeIndex[v]], v);
        }
    }
};

const HalftoneGrays& HalftoneGrays::shared()
{
    static const HalftoneGrays table;
    return table;
}

HalftoneGrays::HalftoneGrays()
    : m_constants(std::make_unique<const Constants>()),
      m_rows(std::make_unique<std::atomic<const std::uint8_t*>[]>(Rows))
{
}

HalftoneGrays::~HalftoneGrays() = default;

void HalftoneGrays::fillAll() const
{
    for (std::uint32_t rg = 0; rg < static_cast<std::uint32_t>(Rows); ++rg)
        (void)row(rg);
}

const std::uint8_t* HalftoneGrays::fill(std::uint32_t rg) const
{
    const std::lock_guard lock(m_mutex);
    if (const std::uint8_t* filled = m_rows[rg].load(std::memory_order_relaxed))
        return filled;
    // Every entry of a row is written below, so the slabs are left
    // uninitialised.
    if (m_slabs.empty() || m_slabRows == SlabRows) {
        m_slabs.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(SlabRows << 8));
        m_slabRows = 0;
    }
    std::uint8_t* out = m_slabs.back().get() + (m_slabRows++ << 8);
    const auto& [cubeIndex, cubeError, grayForSum, cubeGray, vgaGray, vr, vg, vb, levelFirst, levelLast] = *m_constants;
    const int r = static_cast<int>(rg >> 8);
    const int g = static_cast<int>(rg & 0xFF);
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
    m_rows[rg].store(out, std::memory_order_release);
    return out;
}

} // namespace kvindo
