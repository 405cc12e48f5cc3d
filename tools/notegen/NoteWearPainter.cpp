/*
 * Paints a planned NoteWear onto a note's printed image, in place. Paper effects pass over every
 * pixel first; then each dog-ear repaints its flap and the shadow beside it. Pixel (i, j) is taken
 * at its centre in millimetres, (i + 0.5) / s, with the note's top-left corner at the image
 * origin. Crumple and grime come from smooth value noise seeded by the plan, so the same plan
 * gives the same pixels. The paper colour for the flaps is sampled before any paper wear is drawn.
 */
#include "tools/notegen/NoteWearPainter.h"

#include "tools/notegen/Random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvindo::notegen {

namespace {

using layout::NoteHeight;
using layout::NoteWidth;

// Smooth random relief over the note: values in [-1, 1] on a grid of the
// given cell size, interpolated with smoothstep weights.
class ValueNoise {
public:
    ValueNoise(std::uint64_t seed, double cellMm) : m_cell(cellMm)
    {
        // Two extra cells, so the cell right of and below the last sampled point still exists.
        m_columns = static_cast<int>(std::ceil(NoteWidth / cellMm)) + 2;
        m_rows = static_cast<int>(std::ceil(NoteHeight / cellMm)) + 2;
        Random random(seed);
        m_values.resize(static_cast<std::size_t>(m_columns * m_rows));
        for (double& v : m_values)
            v = random.uniform(-1.0, 1.0);
    }

    [[nodiscard]] double at(double x, double y) const
    {
        // Clamping just under the last index keeps i + 1 and j + 1 inside the grid; points off the
        // note take the edge values.
        const double gx = std::clamp(x / m_cell, 0.0, m_columns - 1.001);
        const double gy = std::clamp(y / m_cell, 0.0, m_rows - 1.001);
        const int i = static_cast<int>(gx);
        const int j = static_cast<int>(gy);
        const double fx = smooth(gx - i);
        const double fy = smooth(gy - j);
        // Bilinear mixing of the four corner values with smoothstep weights; the result stays
        // within [-1, 1] and is smooth across cell borders.
        const double top = value(i, j) + fx * (value(i + 1, j) - value(i, j));
        const double bottom = value(i, j + 1) + fx * (value(i + 1, j + 1) - value(i, j + 1));
        return top + fy * (bottom - top);
    }

private:
    // 3t² − 2t³: 0 → 0, 0.25 → 0.15625, 0.5 → 0.5, 1 → 1.
    static double smooth(double t) { return t * t * (3.0 - 2.0 * t); }
    [[nodiscard]] double value(int i, int j) const { return m_values[static_cast<std::size_t>(j * m_columns + i)]; }

    double m_cell;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<double> m_values;
};

// The bright ridge (negative side) and the dark band (positive side) of a
// fold at a signed distance, as shares: > 0 brightens, < 0 darkens.
double foldProfile(const Fold& fold, double d)
{
    // Full darkness at the crease (d = 0), falling to 0 at shadowMm; with shadowMm 0.5, d = 0.25
    // gives −dark × 0.5^1.5 ≈ −0.35 × dark.
    if (d >= 0.0 && d < fold.shadowMm)
        return -fold.dark * std::pow(1.0 - d / fold.shadowMm, 1.5);
    // The ridge falls linearly from full light at the crease to 0 at -ridgeMm.
    if (d < 0.0 && -d < fold.ridgeMm)
        return fold.light * (1.0 + d / fold.ridgeMm);
    return 0.0;
}

// The light border's mean colour: the paper as it is.
void paperOf(const QImage& image, double paper[3])
{
    double sum[3] = {0, 0, 0};
    int n = 0;
    // The top two and bottom two rows; clamping makes an image under two rows high reuse the rows
    // it has. Rows are read as QRgb, so the image must hold 32 bits per pixel.
    for (const int j : {0, 1, image.height() - 2, image.height() - 1}) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(std::clamp(j, 0, image.height() - 1)));
        for (int i = 0; i < image.width(); ++i) {
            sum[0] += qRed(row[i]);
            sum[1] += qGreen(row[i]);
            sum[2] += qBlue(row[i]);
            ++n;
        }
    }
    for (int c = 0; c < 3; ++c)
        paper[c] = n > 0 ? sum[c] / n : 230.0;
}

// The shading, grime, stains and folds, pixel by pixel.
void wearPaper(QImage& image, const NoteWear& wear, double s)
{
    const ValueNoise coarse(wear.textureSeed, 7.0);
    const ValueNoise fine(wear.textureSeed + 1, 2.5);
    const ValueNoise dirt(wear.textureSeed + 2, 12.0);
    // A pixel's reach across a fold, sampled three times for its share of
    // thin ridges at low resolutions.
    const double third = 1.0 / (3.0 * s);
    for (int j = 0; j < image.height(); ++j) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(j));
        const double y = (j + 0.5) / s;
        for (int i = 0; i < image.width(); ++i) {
            const double x = (i + 0.5) / s;
            double f[3] = {1.0, 1.0, 1.0};
            if (wear.crumple > 0.0) {
                // Noise in [-1, 1] keeps the shade within 1 ± crumple: crumple 0.05 gives 0.95 to
                // 1.05.
                const double shade = 1.0 + wear.crumple * (0.7 * coarse.at(x, y) + 0.3 * fine.at(x, y));
                for (double& v : f)
                    v *= shade;
            }
            if (wear.grime > 0.0) {
                // Distance to the nearest note edge; the exp term lifts grime from a factor of 0.6
                // deep inside the note to 1.4 at its border.
                const double edge = std::min(std::min(x, NoteWidth - x), std::min(y, NoteHeight - y));
                const double amount
                    = wear.grime * (0.75 + 0.25 * dirt.at(x, y)) * (0.6 + 0.8 * std::exp(-edge / 6.0));
                // Blue loses most and red least, which yellows the paper.
                f[0] *= 1.0 - 0.05 * amount;
                f[1] *= 1.0 - 0.10 * amount;
                f[2] *= 1.0 - 0.22 * amount;
            }
            for (const Stain& stain : wear.stains) {
                const double cover = stain.cover(x, y);
                if (cover > 0.0)
                    for (int c = 0; c < 3; ++c)
                        f[c] *= 1.0 - cover * (1.0 - stain.tone[static_cast<std::size_t>(c)]);
            }
            double light = 0.0;
            for (const Fold& fold : wear.folds) {
                const double d = fold.sideOf(x, y);
                // Skips pixels whose three samples all fall outside the band.
                if (d < -fold.ridgeMm - third || d > fold.shadowMm + third)
                    continue;
                const double profile
                    = (foldProfile(fold, d - third) + foldProfile(fold, d) + foldProfile(fold, d + third)) / 3.0;
                // Darkening folds multiply into the other factors; brightening ones add up and
                // blend towards white after the factors are applied.
                if (profile < 0.0)
                    for (double& v : f)
                        v *= 1.0 + profile;
                else
                    light += profile;
            }
            const QRgb p = row[i];
            const double in[3] = {static_cast<double>(qRed(p)), static_cast<double>(qGreen(p)),
                                  static_cast<double>(qBlue(p))};
            int out[3];
            for (int c = 0; c < 3; ++c) {
                double v = in[c] * f[c];
                // A summed light of 1 or more turns the channel white; 0.5 halves its distance to
                // 255.
                v += std::min(light, 1.0) * (255.0 - v);
                out[c] = static_cast<int>(std::clamp(v, 0.0, 255.0) + 0.5);
            }
            row[i] = qRgb(out[0], out[1], out[2]);
        }
    }
}

// The flap of a dog-eared corner: plain paper, a little darker towards the
// bend, with a soft shadow cast on the note beside its free edges.
void drawFlap(QImage& image, const DogEar& ear, const double paper[3], double s)
{
    constexpr double ShadowMm = 0.7;
    const PointMm a = ear.onLongEdge();
    const PointMm b = ear.onShortEdge();
    const PointMm tip = ear.flapTip();
    const double reach = ShadowMm + 1.0 / s;
    // The box around the flap triangle, widened by the shadow and one pixel, then clipped to the
    // image.
    const int i0 = std::max(0, static_cast<int>((std::min({a.x, b.x, tip.x}) - reach) * s));
    const int i1 = std::min(image.width() - 1, static_cast<int>((std::max({a.x, b.x, tip.x}) + reach) * s));
    const int j0 = std::max(0, static_cast<int>((std::min({a.y, b.y, tip.y}) - reach) * s));
    const int j1 = std::min(image.height() - 1, static_cast<int>((std::max({a.y, b.y, tip.y}) + reach) * s));
    auto distanceToSegment = [](double x, double y, const PointMm& p, const PointMm& q) {
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        const double t = std::clamp(((x - p.x) * dx + (y - p.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - p.x - t * dx, y - p.y - t * dy);
    };
    // The floor keeps the shading ratio finite when the tip lies on the bend.
    const double tipDistance = std::max(ear.keptSideOf(tip.x, tip.y), 1e-6);
    for (int j = j0; j <= j1; ++j) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(j));
        const double y = (j + 0.5) / s;
        for (int i = i0; i <= i1; ++i) {
            const double x = (i + 0.5) / s;
            // Pixels in the cut are left as they are.
            if (ear.inCut(x, y))
                continue;
            const QRgb p = row[i];
            double v[3] = {static_cast<double>(qRed(p)), static_cast<double>(qGreen(p)), static_cast<double>(qBlue(p))};
            if (ear.inFlap(x, y)) {
                // Flap pixels become plain paper, with a shade of 0.93 at the bend rising to 1 at
                // the tip's distance.
                const double shade = 0.93 + 0.07 * std::min(1.0, ear.keptSideOf(x, y) / tipDistance);
                for (int c = 0; c < 3; ++c)
                    v[c] = paper[c] * shade;
            } else {
                // The shadow darkens by up to 25 % right at the free edges a–tip and b–tip, and
                // not at all beyond 0.7 mm.
                const double d = std::min(distanceToSegment(x, y, a, tip), distanceToSegment(x, y, b, tip));
                if (d >= ShadowMm)
                    continue;
                for (double& c : v)
                    c *= 1.0 - 0.25 * (1.0 - d / ShadowMm);
            }
            row[i] = qRgb(static_cast<int>(std::clamp(v[0], 0.0, 255.0) + 0.5),
                          static_cast<int>(std::clamp(v[1], 0.0, 255.0) + 0.5),
                          static_cast<int>(std::clamp(v[2], 0.0, 255.0) + 0.5));
        }
    }
}

} // namespace

void applyNoteWear(QImage& printed, const NoteWear& wear, double s)
{
    const bool paper = !wear.folds.empty() || wear.crumple > 0.0 || wear.grime > 0.0 || !wear.stains.empty();
    // With no marks the image stays untouched, so a recipe without wear keeps its pixels.
    if (!paper && wear.dogEars.empty())
        return;
    double paperColour[3];
    // Sampled before wearPaper, so flaps show the paper as printed, without grime or stains.
    paperOf(printed, paperColour);
    if (paper)
        wearPaper(printed, wear, s);
    // Flaps are drawn last, so they cover any fold or stain beneath them.
    for (const DogEar& ear : wear.dogEars)
        drawFlap(printed, ear, paperColour, s);
}

} // namespace kvindo::notegen
