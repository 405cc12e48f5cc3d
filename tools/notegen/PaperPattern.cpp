/*
 * Paints a note's paper ground pixel by pixel. Ten draws from Random fix two families of wave
 * lines and a red-to-blue tint gradient, and then a coarse grid of random levels gives the mottle.
 * For each pixel, the lines' darkness is read from one shared periodic profile, weakened near the
 * quiet rectangles, and moves the paper colour towards the line colour. The interpolated mottle
 * and the tint are then added. The draws happen in a fixed order, so the same generator state
 * gives the same paper.
 */
#include "tools/notegen/PaperPattern.h"

#include "tools/notegen/Random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kvindo::notegen {

namespace {

// Samples per period of the profile. It is a power of two, so profileAt can wrap an index with a
// mask.
constexpr int ProfileSize = 1024;
constexpr double QuietFeather = 1.5;
// Spacing of the mottle grid's nodes, in millimetres.
constexpr double MottlePitch = 2.5;

// Darkness across one period of a wave line: a soft line about a fifth of
// the period wide, 0 elsewhere.
const std::array<float, ProfileSize>& lineProfile()
{
    static const std::array<float, ProfileSize> profile = [] {
        std::array<float, ProfileSize> p{};
        for (int i = 0; i < ProfileSize; ++i) {
            const double c = std::cos(2.0 * std::numbers::pi * i / ProfileSize);
            // The value is 1 at i = 0. It falls to about 0.27 at i = 128 (45 degrees, cos 0.707)
            // and is 0 from about i = 151 (53 degrees) onwards, where cos drops below 0.6.
            p[static_cast<std::size_t>(i)] = static_cast<float>(std::max(0.0, (c - 0.6) / 0.4));
        }
        return p;
    }();
    return profile;
}

float profileAt(double phase, const std::array<float, ProfileSize>& profile)
{
    // Only the fractional part of the phase counts, so negative phases wrap as well: phase -0.25
    // gives f 0.75 and index 768. The mask folds an index of 1024 back to 0.
    const double f = phase - std::floor(phase);
    return profile[static_cast<std::size_t>(f * ProfileSize) & (ProfileSize - 1)];
}

} // namespace

void paintPaper(QImage& image, double s, const PaperStyle& style, std::span<const layout::RectMm> quiet,
                Random& random)
{
    const int w = image.width();
    const int h = image.height();
    const double twoPi = 2.0 * std::numbers::pi;

    // Family A: nearly horizontal wavy lines; family B: lines rising at an angle.
    const double pitchA = random.uniform(0.8, 1.1);
    const double ampA = random.uniform(0.6, 1.4);
    const double waveA = random.uniform(9.0, 16.0);
    const double phaseA = random.uniform(0.0, twoPi);
    const double pitchB = random.uniform(1.0, 1.5);
    const double ampB = random.uniform(0.8, 2.0);
    const double waveB = random.uniform(12.0, 22.0);
    const double phaseB = random.uniform(0.0, twoPi);
    const double angleB = random.uniform(0.5, 1.1);
    const double gradient = random.uniform(-6.0, 6.0);

    // Mottle: the paper's uneven tone, a coarse grid of random levels
    // interpolated between its nodes.
    const int gridW = static_cast<int>(layout::NoteWidth / MottlePitch) + 2;
    const int gridH = static_cast<int>(layout::NoteHeight / MottlePitch) + 2;
    std::vector<double> mottle(static_cast<std::size_t>(gridW * gridH));
    for (double& m : mottle)
        m = random.uniform(-style.mottle, style.mottle);
    auto node = [&](int gx, int gy) { return mottle[static_cast<std::size_t>(gy * gridW + gx)]; };

    // The column-only parts of both phases are computed once per column rather than once per
    // pixel.
    std::vector<double> colA(static_cast<std::size_t>(w));
    std::vector<double> colB(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        const double xm = (x + 0.5) / s;
        // Family A's phase in periods is ym / pitchA (added per row) plus this wobble, so its
        // lines lie pitchA mm apart and bend by up to ampA mm.
        colA[static_cast<std::size_t>(x)] = ampA * std::sin(twoPi * xm / waveA + phaseA) / pitchA;
        // Family B's phase grows along the direction (cos angleB, sin angleB), so its lines lie
        // pitchB mm apart across that direction and wobble by up to ampB mm.
        colB[static_cast<std::size_t>(x)] = (xm * std::cos(angleB) + ampB * std::sin(twoPi * xm / waveB + phaseB)) / pitchB;
    }

    const auto& profile = lineProfile();
    const double paper[3] = {static_cast<double>(style.paper.red()), static_cast<double>(style.paper.green()),
                             static_cast<double>(style.paper.blue())};
    // Subtracting k times this difference moves the colour a share k of the way from paper to
    // lines.
    const double toward[3] = {paper[0] - style.lines.red(), paper[1] - style.lines.green(), paper[2] - style.lines.blue()};
    for (int y = 0; y < h; ++y) {
        const double ym = (y + 0.5) / s;
        const double gyf = std::min(ym / MottlePitch, gridH - 1.001);
        const int gy = static_cast<int>(gyf);
        const double fy = gyf - gy;
        const double rowA = ym / pitchA;
        const double rowB = ym * std::sin(angleB) / pitchB;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double xm = (x + 0.5) / s;
            // Each profile is at most 1 and the two are averaged. With strength 0.16, one family's
            // core alone gives k 0.08, and a crossing of two cores gives 0.16.
            double k = style.strength * 0.5
                * (profileAt(rowA + colA[static_cast<std::size_t>(x)], profile)
                   + profileAt(rowB + colB[static_cast<std::size_t>(x)], profile));
            // Quiet places fade in over QuietFeather millimetres.
            double quietness = 0.0;
            for (const auto& r : quiet) {
                // d is how far the pixel lies outside the rectangle, taken on the farther axis,
                // and is negative inside. Quietness is 1 inside and on the edge, 0.5 at 0.75 mm
                // out, and 0 from 1.5 mm out.
                const double d = std::max(std::max(r.x - xm, xm - r.right()), std::max(r.y - ym, ym - r.bottom()));
                quietness = std::max(quietness, std::clamp(1.0 - d / QuietFeather, 0.0, 1.0));
            }
            // At full quietness k is scaled by quietShare, so with 0.35 the lines keep 35% of
            // their strength.
            k *= 1.0 - (1.0 - style.quietShare) * quietness;
            const double gxf = std::min(xm / MottlePitch, gridW - 1.001);
            const int gx = static_cast<int>(gxf);
            const double fx = gxf - gx;
            // Bilinear mix of the four surrounding grid nodes, weighted by the pixel's fractional
            // place within the cell.
            const double tone = (node(gx, gy) * (1 - fx) + node(gx + 1, gy) * fx) * (1 - fy)
                + (node(gx, gy + 1) * (1 - fx) + node(gx + 1, gy + 1) * fx) * fy;
            // The tint runs from -gradient/2 at the note's left edge to +gradient/2 at its right
            // edge, and is added to red and taken from blue. With gradient 6, the left edge loses
            // 3 levels of red and gains 3 of blue.
            const double tint = gradient * (xm / layout::NoteWidth - 0.5);
            const double red = std::clamp(paper[0] + tone + tint - k * toward[0], 0.0, 255.0);
            const double green = std::clamp(paper[1] + tone - k * toward[1], 0.0, 255.0);
            const double blue = std::clamp(paper[2] + tone - tint - k * toward[2], 0.0, 255.0);
            line[x] = qRgb(static_cast<int>(red + 0.5), static_cast<int>(green + 0.5), static_cast<int>(blue + 0.5));
        }
    }
}

} // namespace kvindo::notegen
