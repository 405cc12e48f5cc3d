/*
 * Builds a synthetic scan. planCanvas and planPage fix the canvas size and where a note lies (its
 * NoteTruth). composeScan fills each row from a ScanGround and lays each printed note over it by
 * mapping pixels into note coordinates and sampling the print bilinearly. The finished image then
 * goes through markGlass, a blur, optional defocus, tone and noise, and an optional JPEG round
 * trip. All of the randomness comes from one Random in a fixed order. Each LaidPrint keeps per-row
 * state, so startRow must run for a row before over is called on it.
 */
#include "tools/notegen/ScanComposer.h"

#include "tools/notegen/ImageEffects.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/Random.h"
#include "tools/notegen/ScanGround.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace kvindo::notegen {

namespace {

// Columns counted as crossing a long edge must pass at least this far inside its ends.
constexpr double LongSideInsetMm = 1.0;
constexpr double SmallestSideMargin = 1.0;

// True when the vertical line at x crosses the segment's horizontal span, shrunk by inset at both
// ends.
bool crossesSegment(double x, const PointD& a, const PointD& b, double inset)
{
    const double lo = std::min(a.x, b.x);
    const double hi = std::max(a.x, b.x);
    return x >= lo + inset && x <= hi - inset;
}

// The canvas is the tilted note's bounding box plus the margins, rounded up to whole pixels. The
// note's centre sits in the middle of the box, shifted by the left and top margins.
NoteTruth placeNote(double s, double tilt, bool upright, const Margins& m, int& width, int& height)
{
    const double a = std::abs(tilt) * std::numbers::pi / 180.0;
    const double boxW = (layout::NoteWidth * std::cos(a) + layout::NoteHeight * std::sin(a)) * s;
    const double boxH = (layout::NoteWidth * std::sin(a) + layout::NoteHeight * std::cos(a)) * s;
    width = static_cast<int>(std::ceil(boxW + (m.left + m.right) * s));
    height = static_cast<int>(std::ceil(boxH + (m.top + m.bottom) * s));
    return noteTruthAt(s, tilt, upright, {m.left * s + boxW / 2.0, m.top * s + boxH / 2.0});
}

// Bilinear sampling of an RGB32 image at continuous pixel coordinates (pixel
// centres at whole numbers), clamped to the image.
class BilinearSampler {
public:
    explicit BilinearSampler(const QImage& image) : m_w(image.width()), m_h(image.height())
    {
        m_rows.reserve(static_cast<std::size_t>(m_h));
        for (int y = 0; y < m_h; ++y)
            m_rows.push_back(reinterpret_cast<const QRgb*>(image.constScanLine(y)));
    }

    // Clamping makes samples beyond the border repeat the edge pixels, and x1 and y1 stop at the
    // last column and row. At x 2.25 the weights of columns 2 and 3 are 0.75 and 0.25.
    void sample(double x, double y, double out[3]) const
    {
        x = std::clamp(x, 0.0, m_w - 1.0);
        y = std::clamp(y, 0.0, m_h - 1.0);
        const int x0 = static_cast<int>(x);
        const int y0 = static_cast<int>(y);
        const int x1 = std::min(x0 + 1, m_w - 1);
        const int y1 = std::min(y0 + 1, m_h - 1);
        const double fx = x - x0;
        const double fy = y - y0;
        const QRgb* r0 = m_rows[static_cast<std::size_t>(y0)];
        const QRgb* r1 = m_rows[static_cast<std::size_t>(y1)];
        const QRgb p00 = r0[x0], p01 = r0[x1], p10 = r1[x0], p11 = r1[x1];
        const double w00 = (1 - fx) * (1 - fy), w01 = fx * (1 - fy), w10 = (1 - fx) * fy, w11 = fx * fy;
        out[0] = w00 * qRed(p00) + w01 * qRed(p01) + w10 * qRed(p10) + w11 * qRed(p11);
        out[1] = w00 * qGreen(p00) + w01 * qGreen(p01) + w10 * qGreen(p10) + w11 * qGreen(p11);
        out[2] = w00 * qBlue(p00) + w01 * qBlue(p01) + w10 * qBlue(p10) + w11 * qBlue(p11);
    }

private:
    int m_w;
    int m_h;
    std::vector<const QRgb*> m_rows;
};

// Brightness, contrast, colour cast and sensor noise in one pass.
void applyTone(Image& image, Random& random)
{
    const double contrast = random.uniform(0.9, 1.1);
    const double brightness = random.uniform(-10.0, 10.0);
    const double noise = random.uniform(1.5, 4.0);
    // Per-channel tables fold contrast, brightness and cast into one lookup per byte. With
    // contrast 1.1, brightness 5 and cast 0, v 200 maps to 72 × 1.1 + 133 = 212.2, which is stored
    // as 212.
    std::array<std::array<std::uint8_t, 256>, 3> tone{};
    for (std::size_t c = 0; c < 3; ++c) {
        const double cast = random.uniform(-4.0, 4.0);
        for (int v = 0; v < 256; ++v)
            tone[c][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(
                std::clamp(std::lround((v - 128.0) * contrast + 128.0 + brightness + cast), 0L, 255L));
    }
    // Noise values come from a table indexed by 12-bit pieces of the generator.
    std::array<int, 4096> table{};
    // normal() lies within ±3.46, so with noise 4 the table's values lie within about ±14.
    for (int& v : table)
        v = static_cast<int>(std::lround(random.normal() * noise));

    const std::size_t bytes = static_cast<std::size_t>(image.width()) * 3;
    std::uint64_t bits = 0;
    int left = 0;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = image.row(y);
        for (std::size_t i = 0; i < bytes; ++i) {
            // Each 64-bit draw feeds five 12-bit indices (60 bits), and its top 4 bits go unused.
            if (left == 0) {
                bits = random.next();
                left = 5;
            }
            const int n = table[bits & 4095u];
            bits >>= 12;
            --left;
            // Rows are packed RGB24, so i % 3 picks the channel's table.
            const int v = tone[i % 3][row[i]] + n;
            row[i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
        }
    }
}

} // namespace

// Tests 100 columns spaced width/101 apart and counts those that cross both long edges, from
// corner 0 to corner 3 and from corner 1 to corner 2, each shortened by insetPx at its ends.
int columnsAcrossLongSides(const NoteTruth& truth, int width, double insetPx)
{
    const auto& c = truth.corners;
    int count = 0;
    for (int k = 1; k <= 100; ++k) {
        const double x = std::nearbyint(k * (static_cast<double>(width) / 101.0));
        if (crossesSegment(x, c[0], c[3], insetPx) && crossesSegment(x, c[1], c[2], insetPx))
            ++count;
    }
    return count;
}

// Each round shrinks both side margins by 15%, never below SmallestSideMargin, while the top and
// bottom margins stay. Margins of 10 mm go to 8.5 and then 7.225. The loop ends once enough
// columns cross the long sides or both side margins are at the floor, returning the last plan it
// placed.
CanvasPlan planCanvas(double s, double tilt, bool upright, Margins m)
{
    CanvasPlan plan;
    for (;;) {
        plan.truth = placeNote(s, tilt, upright, m, plan.width, plan.height);
        if (columnsAcrossLongSides(plan.truth, plan.width, LongSideInsetMm * s) >= WantedLongSideColumns)
            break;
        if (m.left <= SmallestSideMargin && m.right <= SmallestSideMargin)
            break;
        m.left = std::max(SmallestSideMargin, m.left * 0.85);
        m.right = std::max(SmallestSideMargin, m.right * 0.85);
    }
    return plan;
}

// Sizes are in millimetres. A note canvas has no fixed size, since planCanvas sizes it to the
// note.
std::optional<PageSize> pageSizeOf(Canvas canvas) noexcept
{
    constexpr double A4Short = 210.0;
    constexpr double A4Long = 297.0;
    switch (canvas) {
    case Canvas::Note: return std::nullopt;
    case Canvas::A4Portrait: return PageSize{A4Short, A4Long};
    case Canvas::A4Landscape: return PageSize{A4Long, A4Short};
    }
    return std::nullopt;
}

CanvasPlan planPage(double s, double tilt, bool upright, PageSize page)
{
    CanvasPlan plan;
    // At 300 dpi (s ≈ 11.81), A4 portrait gives 210 × 11.81 → 2480 and 297 × 11.81 → 3508 pixels.
    plan.width = static_cast<int>(std::lround(page.widthMm * s));
    plan.height = static_cast<int>(std::lround(page.heightMm * s));
    plan.truth = noteTruthAt(s, tilt, upright, {plan.width / 2.0, plan.height / 2.0});
    return plan;
}

namespace {

// A printed note over the rows of a scan: for each row, the pixels that come
// within a pixel of the note, and for each of those how much of it the note
// covers and with what colour.
class LaidPrint {
public:
    LaidPrint(const QImage& printed, const NoteTruth& truth, const std::vector<DogEar>& cutCorners, int width)
        : m_truth(truth), m_sampler(printed), m_cutCorners(cutCorners), m_width(width),
          m_noteW(layout::NoteWidth * truth.pixelsPerMm), m_noteH(layout::NoteHeight * truth.pixelsPerMm)
    {
        const double a = truth.tiltDegrees * std::numbers::pi / 180.0;
        m_ca = std::cos(a);
        m_sa = std::sin(a);
    }

    // Prepares row j.
    void startRow(int j)
    {
        // Rotates the pixel's offset from the note's centre into note coordinates measured from
        // the note's top-left corner as it lies. Along a row, u and v change linearly with i.
        const double dy = j - m_truth.centre.y;
        // Note coordinates (u, v) of pixel i are u0 + ca i and v0 - sa i.
        m_u0 = -m_ca * m_truth.centre.x + m_sa * dy + m_noteW / 2.0;
        m_v0 = m_sa * m_truth.centre.x + m_ca * dy + m_noteH / 2.0;
        double lo = 0.0;
        double hi = m_width - 1.0;
        // Narrows [lo, hi] to the pixels whose coordinate start + step·i lies within [-1, max +
        // 1]. With a zero step the coordinate is the same all along the row, so the row is either
        // left as it is or emptied by setting hi to -1.
        auto limit = [&](double start, double step, double max) {
            if (std::abs(step) < 1e-12) {
                if (start < -1.0 || start > max + 1.0)
                    hi = -1.0;
                return;
            }
            double a = (-1.0 - start) / step;
            double b = (max + 1.0 - start) / step;
            if (a > b)
                std::swap(a, b);
            lo = std::max(lo, std::floor(a));
            hi = std::min(hi, std::ceil(b));
        };
        limit(m_u0, m_ca, m_noteW);
        limit(m_v0, -m_sa, m_noteH);
        // m_first > m_last when the row misses the note, and over then returns at once.
        m_first = static_cast<int>(lo);
        m_last = static_cast<int>(hi);
    }

    // Lays the note over the colour of pixel i of the row started, where
    // it covers the pixel, antialiased at its edges.
    void over(int i, double value[3]) const
    {
        if (i < m_first || i > m_last)
            return;
        const double u = m_u0 + m_ca * i;
        const double v = m_v0 - m_sa * i;
        // Cover is the distance to the nearest edge plus half a pixel, clamped to [0, 1]. A pixel
        // centre on the edge gets 0.5, and one a full pixel inside gets 1.
        double cover = std::clamp(std::min(std::min(u, m_noteW - u), std::min(v, m_noteH - v)) + 0.5, 0.0, 1.0);
        if (cover <= 0.0)
            return;
        if (!m_cutCorners.empty()) {
            cover = uncut(u, v, cover);
            if (cover <= 0.0)
                return;
        }
        double colour[3];
        // An upside-down note samples the print turned by 180 degrees. The 0.5 shift is needed
        // because the sampler puts pixel centres at whole numbers, while u and v put the printed
        // pixel k over [k, k + 1].
        m_sampler.sample((m_truth.upright ? u : m_noteW - u) - 0.5, (m_truth.upright ? v : m_noteH - v) - 0.5, colour);
        for (int c = 0; c < 3; ++c)
            value[c] = value[c] + cover * (colour[c] - value[c]);
    }

private:
    // What is left of a cover at note pixel (u, v) as it lies, once the
    // folded corners are taken off, antialiased along their folds.
    [[nodiscard]] double uncut(double u, double v, double cover) const
    {
        const double s = m_truth.pixelsPerMm;
        // Converts back to millimetres on the upright note. keptSideOf's result, scaled by s, gets
        // the same half-pixel ramp as the edge cover.
        const double x = (m_truth.upright ? u : m_noteW - u) / s;
        const double y = (m_truth.upright ? v : m_noteH - v) / s;
        for (const DogEar& ear : m_cutCorners)
            cover = std::min(cover, std::clamp(ear.keptSideOf(x, y) * s + 0.5, 0.0, 1.0));
        return cover;
    }

    NoteTruth m_truth;
    BilinearSampler m_sampler;
    std::vector<DogEar> m_cutCorners;
    int m_width;
    double m_noteW;
    double m_noteH;
    double m_ca = 1.0;
    double m_sa = 0.0;
    double m_u0 = 0.0;
    double m_v0 = 0.0;
    int m_first = 0;
    int m_last = -1;
};

} // namespace

Image composeScan(const std::vector<PrintedNote>& notes, const ScanSize& size, Background background, Random& random,
                  const ScanWear& wear)
{
    // The ground draws from random before any of the later passes.
    const ScanGround ground(background, size.width, size.height, size.pixelsPerMm, random);
    std::vector<LaidPrint> prints;
    prints.reserve(notes.size());
    for (const PrintedNote& note : notes)
        prints.emplace_back(*note.printed, note.truth, note.cutCorners, size.width);

    Image scan(PixelFormat::Rgb24, size.width, size.height);
    for (int j = 0; j < size.height; ++j) {
        std::uint8_t* row = scan.row(j);
        for (LaidPrint& print : prints)
            print.startRow(j);
        for (int i = 0; i < size.width; ++i) {
            const double g = ground.at(i, j);
            double value[3];
            for (int c = 0; c < 3; ++c)
                value[c] = std::max(0.0, g + ground.cast(c));
            // Notes are laid in vector order, so where they overlap, a later note covers an
            // earlier one.
            for (const LaidPrint& print : prints)
                print.over(i, value);
            for (int c = 0; c < 3; ++c)
                row[i * 3 + c] = static_cast<std::uint8_t>(std::min(255.0, value[c]) + 0.5);
        }
    }

    markGlass(scan, wear);
    // A light blur with a radius drawn from [0.3, 1.0) is always applied. Defocus adds a second
    // blur only when the wear asks for it.
    blurRgb24(scan, random.uniform(0.3, 1.0));
    if (wear.defocus > 0.0)
        blurRgb24(scan, wear.defocus);
    // Tone and noise come after the blurs, so the noise stays per pixel rather than being
    // smoothed.
    applyTone(scan, random);
    if (wear.jpegQuality > 0)
        roundTripJpeg(scan, wear.jpegQuality);
    return scan;
}

Image composeScan(const QImage& printed, const CanvasPlan& plan, Background background, Random& random)
{
    // A single note with no cut corners, and a default-constructed ScanWear.
    return composeScan({{&printed, plan.truth, {}}}, {plan.width, plan.height, plan.truth.pixelsPerMm}, background, random);
}

} // namespace kvindo::notegen
