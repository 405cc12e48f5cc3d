#include "engine/NoteLocator.h"

#include "engine/GrayView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kvindo {

namespace {

// Divisor of the image width for the column positions.
constexpr int ColumnDivisor = 101;
// Keys within this distance of the median belong to the median run.
constexpr double RunTolerance = 3.0;
// The traces lie at 1/16 to 15/16 of the way from the top to the bottom edge.
constexpr int TraceDivisor = 16;
// The nominal note size, in extended precision for the scales.
constexpr Real NoteLengthMm = NominalNoteLengthMm;
constexpr Real NoteHeightMm = NominalNoteBreadthMm;

// Answers "is this pixel light?" for walks over the working image. Outside
// the image every pixel is light. An 8-bit indexed image is answered from
// its row bytes through a table made once from its colour table.
class LightProbe {
public:
    explicit LightProbe(const Image& image)
        : m_image(image), m_width(image.width()), m_height(image.height()),
          m_byteIndexed(image.format() == PixelFormat::Indexed8)
    {
        const auto& table = image.colourTable();
        for (std::size_t i = 0; i < m_light.size(); ++i)
            m_light[i] = GrayLevel(i < table.size() ? table[i] : Black) >= NoteLightLevel;
    }

    [[nodiscard]] bool light(std::int64_t x, std::int64_t y) const noexcept
    {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            return true;
        if (m_byteIndexed)
            return m_light[m_image.row(static_cast<int>(y))[x]];
        return GrayLevel(m_image.pixelInside(static_cast<int>(x), static_cast<int>(y))) >= NoteLightLevel;
    }

private:
    const Image& m_image;
    std::int64_t m_width;
    std::int64_t m_height;
    bool m_byteIndexed;
    std::array<bool, 256> m_light{};
};

// The same over the gray form of an image seen through a GrayView. A pixel
// of a true-colour image (24 or 32 bits, red, green and blue first) whose
// channels are all at most SurelyDarkChannel is dark without its gray level,
// which spares most of a dark background the look-up.
class ViewProbe {
public:
    explicit ViewProbe(const GrayView& view)
        : m_view(view), m_image(view.source()),
          m_trueColour(m_image.format() == PixelFormat::Rgb24 || m_image.format() == PixelFormat::Rgb32)
    {
    }

    [[nodiscard]] bool light(std::int64_t x, std::int64_t y) const noexcept
    {
        if (!m_view.contains(x, y))
            return true;
        if (m_trueColour) {
            const std::uint8_t* p
                = m_image.row(static_cast<int>(y)) + static_cast<std::size_t>(x) * m_image.bytesPerPixel();
            if (p[0] <= SurelyDarkChannel && p[1] <= SurelyDarkChannel && p[2] <= SurelyDarkChannel)
                return false;
        }
        return m_view.grayInside(static_cast<int>(x), static_cast<int>(y)) >= NoteLightLevel;
    }

private:
    const GrayView& m_view;
    const Image& m_image;
    bool m_trueColour;
};

// Keeps the low 32 bits, as a 32-bit register would.
[[nodiscard]] std::int32_t low32(std::int64_t v) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

void checkStep(std::int32_t step)
{
    if (step != 1 && step != -1)
        throw std::invalid_argument("A walk step must be +1 or -1");
}

// Walks test pairs of neighbouring pixels along a line: position p stands
// for pixels p and p + 1, and a walk goes on from position to position in
// the direction of its step until both pixels of one are light. Tells how
// far a walk at position p moves on: 0 when the pair is light (the walk
// ends there), else step, or 2 * step when the pixel that p shares with the
// next position is dark, which rules out that position as well.
// pixelLight(q) tells whether pixel q of the line is light.
template <typename PixelLight>
std::int64_t walkAdvance(std::int64_t p, std::int32_t step, const PixelLight& pixelLight)
{
    const std::int64_t shared = step > 0 ? p + 1 : p;
    if (!pixelLight(shared))
        return std::int64_t{2} * step;
    return pixelLight(step > 0 ? p : p + 1) ? 0 : step;
}

// The position at which a walk from start ends.
template <typename PixelLight>
std::int64_t walkToLightPair(std::int64_t start, std::int32_t step, const PixelLight& pixelLight)
{
    std::int64_t p = start;
    while (const std::int64_t advance = walkAdvance(p, step, pixelLight))
        p += advance;
    return p;
}

template <typename Probe>
std::int32_t columnEdge(const Probe& probe, std::int64_t x, std::int64_t startY, std::int32_t step)
{
    // Ends at the border at the latest: below the image (step +1) or two
    // rows above it (step -1) both pixels are light.
    const std::int64_t y
        = walkToLightPair(startY, step, [&probe, x](std::int64_t row) { return probe.light(x, row); });
    return low32(y - step);
}

template <typename Probe>
Point lineEdge(const Probe& probe, std::int64_t startX, std::int32_t step, Real slope, Real intercept)
{
    if (!std::isfinite(slope) || !std::isfinite(intercept))
        throw EngineError(InvalidFloatMessage);
    const auto yAt = [&](std::int64_t x) { return roundWrap32(static_cast<Real>(x) * slope + intercept); };
    // The second pixel is always the one to the right. Past either side of
    // the image both pixels are light, so the walk ends there at the latest.
    const auto pixelLight = [&probe, &yAt](std::int64_t column) { return probe.light(column, yAt(column)); };
    const std::int64_t x = walkToLightPair(startX, step, pixelLight);
    return Point{low32(x - step), yAt(x - step)};
}

[[nodiscard]] Real toReal(__int128 v) noexcept { return static_cast<Real>(v); }

PointSums sumPoints(std::span<const EdgeSample> samples, const RunInfo& run, Point EdgeSample::*which)
{
    PointSums sums;
    for (std::int32_t p = run.First; p <= run.Last; ++p)
        sums.add(samples[static_cast<std::size_t>(p - 1)].*which);
    return sums;
}

// Where an edge trace starts its walk from the left: where the trace line
// enters the image through row 0 or row H - 1 when that lies in the left
// half, else column 1.
std::int32_t leftTraceStart(Real slope, Real c, std::int32_t width, std::int32_t height)
{
    const std::int32_t half = width / 2;
    const std::int32_t x0 = IntersectLines(slope, c, 0, 0).x;
    if (0 < x0 && x0 < half)
        return x0;
    if (x0 > half) {
        const std::int32_t x1 = IntersectLines(slope, c, 0, static_cast<Real>(height) - 1).x;
        return (0 < x1 && x1 < half) ? x1 : 1;
    }
    return 1;
}

// The same from the right: a crossing of row 0 or row H - 1 in the right
// half, else column W - 1.
std::int32_t rightTraceStart(Real slope, Real c, std::int32_t width, std::int32_t height)
{
    const std::int32_t half = width / 2;
    const std::int32_t last = width - 1;
    const std::int32_t x0 = IntersectLines(slope, c, 0, 0).x;
    if (half <= x0 && x0 <= last)
        return x0;
    if (x0 < 0 || x0 > last)
        return last;
    const std::int32_t x1 = IntersectLines(slope, c, 0, static_cast<Real>(height) - 1).x;
    return (half <= x1 && x1 <= last) ? x1 : last;
}

template <typename Probe>
std::array<EdgeSample, EdgeTraceCount> traceEdges(const Probe& probe, std::int32_t width, std::int32_t height,
                                                  double topSlope, std::int32_t topIntercept, double traceSpacing)
{
    std::array<EdgeSample, EdgeTraceCount> traces{};
    for (int k = 1; k <= EdgeTraceCount; ++k) {
        const double c = static_cast<double>(topIntercept + static_cast<Real>(k) * traceSpacing);
        EdgeSample& sample = traces[static_cast<std::size_t>(k - 1)];
        // A failed start (a level top edge never crosses row 0) walks from
        // the border instead.
        try {
            sample.PointA = lineEdge(probe, leftTraceStart(topSlope, c, width, height), +1, topSlope, c);
        } catch (const EngineError&) {
            sample.PointA = lineEdge(probe, 1, +1, topSlope, c);
        }
        try {
            sample.PointB = lineEdge(probe, rightTraceStart(topSlope, c, width, height), -1, topSlope, c);
        } catch (const EngineError&) {
            sample.PointB = lineEdge(probe, std::int64_t{width} - 1, -1, topSlope, c);
        }
        const __int128 dx = std::int64_t{sample.PointA.x} - sample.PointB.x;
        const __int128 dy = std::int64_t{sample.PointA.y} - sample.PointB.y;
        sample.SortKey = static_cast<double>(toReal(dx * dx + dy * dy));
    }
    return traces;
}

double distance(Point a, Point b) noexcept
{
    const __int128 dx = std::int64_t{a.x} - b.x;
    const __int128 dy = std::int64_t{a.y} - b.y;
    return static_cast<double>(std::sqrt(toReal(dx * dx + dy * dy)));
}

template <typename Probe, typename Picture>
std::array<EdgeSample, ColumnScanCount> scanColumns(const Probe& probe, const Picture& WorkImage)
{
    const double step = static_cast<double>(WorkImage.width()) / ColumnDivisor;
    const std::int64_t h = WorkImage.height();
    std::array<std::int32_t, ColumnScanCount> xs{};
    for (int k = 1; k <= ColumnScanCount; ++k)
        xs[static_cast<std::size_t>(k - 1)] = roundWrap32(static_cast<Real>(k) * step);

    // All walks of one direction advance together, one row per round, so the
    // memory reads of the different columns overlap instead of waiting for
    // each other; every walk stops exactly where it would alone. The
    // downward walks start at row 1, not row 0.
    const auto walkAll = [&](std::int64_t startY, std::int32_t dir) {
        std::array<std::int64_t, ColumnScanCount> y{};
        std::array<std::int32_t, ColumnScanCount> edge{};
        std::array<std::size_t, ColumnScanCount> active{};
        std::size_t count = ColumnScanCount;
        for (std::size_t k = 0; k < count; ++k) {
            y[k] = startY;
            active[k] = k;
        }
        while (count != 0) {
            std::size_t kept = 0;
            for (std::size_t a = 0; a < count; ++a) {
                const std::size_t k = active[a];
                const std::int64_t x = xs[k];
                const std::int64_t advance
                    = walkAdvance(y[k], dir, [&probe, x](std::int64_t row) { return probe.light(x, row); });
                if (advance == 0)
                    edge[k] = low32(y[k] - dir);
                else {
                    y[k] += advance;
                    active[kept++] = k;
                }
            }
            count = kept;
        }
        return edge;
    };
    const auto tops = walkAll(1, +1);
    const auto bottoms = walkAll(h - 1, -1);

    std::array<EdgeSample, ColumnScanCount> columns{};
    for (std::size_t k = 0; k < ColumnScanCount; ++k) {
        auto& sample = columns[k];
        sample.PointA = Point{xs[k], tops[k]};
        sample.PointB = Point{xs[k], bottoms[k]};
        sample.SortKey = static_cast<double>(std::int64_t{bottoms[k]} - tops[k] + 1);
    }
    return columns;
}

template <typename Probe, typename Picture>
NoteGeometry locateNote(const Probe& probe, const Picture& WorkImage, AnalisysResult& Analysis)
{
    if (WorkImage.empty())
        throw EngineError("The image is empty");
    const std::int32_t width = WorkImage.width();
    const std::int32_t height = WorkImage.height();
    NoteGeometry g;

    // Top edge: a line through the top ends of the columns of median length,
    // those that cross both long sides of the note.
    auto columns = scanColumns(probe, WorkImage);
    const RunInfo columnRun = MedianRun(columns);
    const double medianColumnLength = columnRun.Median;
    const PointSums top = sumPoints(columns, columnRun, &EdgeSample::PointA);
    g.TopSlope = static_cast<double>(FitSlope(top));
    g.TopIntercept = FitIntercept(top, g.TopSlope);
    g.BottomIntercept = roundWrap32(g.TopIntercept + static_cast<Real>(medianColumnLength));
    const double traceSpacing = medianColumnLength / TraceDivisor;

    // Side edges: lines through the ends of the traces of median width.
    auto traces = traceEdges(probe, width, height, g.TopSlope, g.TopIntercept, traceSpacing);
    const RunInfo traceRun = MedianRun(traces);
    const PointSums left = sumPoints(traces, traceRun, &EdgeSample::PointA);
    const PointSums right = sumPoints(traces, traceRun, &EdgeSample::PointB);
    g.SideSlope = static_cast<double>(FitSideSlope(left, right, g.TopSlope));
    g.LeftIntercept = FitIntercept(left, g.SideSlope);
    g.RightIntercept = FitIntercept(right, g.SideSlope);

    g.Corners[0] = IntersectLines(g.TopSlope, g.TopIntercept, g.SideSlope, g.LeftIntercept);
    g.Corners[1] = IntersectLines(g.TopSlope, g.BottomIntercept, g.SideSlope, g.LeftIntercept);
    g.Corners[2] = IntersectLines(g.TopSlope, g.BottomIntercept, g.SideSlope, g.RightIntercept);
    g.Corners[3] = IntersectLines(g.TopSlope, g.TopIntercept, g.SideSlope, g.RightIntercept);

    g.NoteHeightPx = distance(g.Corners[0], g.Corners[1]);
    g.NoteWidthPx = distance(g.Corners[0], g.Corners[3]);
    g.ScaleX = static_cast<double>(g.NoteWidthPx / NoteLengthMm);
    g.ScaleY = static_cast<double>(g.NoteHeightPx / NoteHeightMm);
    Analysis.Resolution = ResolutionFromWidth(g.NoteWidthPx);
    return g;
}

} // namespace

std::int32_t FindColumnEdge(const Image& image, std::int32_t X, std::int32_t StartY, std::int32_t Step)
{
    checkStep(Step);
    return columnEdge(LightProbe(image), X, StartY, Step);
}

Point FindLineEdge(const Image& image, std::int32_t StartX, std::int32_t Step, Real Slope, Real Intercept)
{
    checkStep(Step);
    return lineEdge(LightProbe(image), StartX, Step, Slope, Intercept);
}

RunInfo MedianRun(std::span<EdgeSample> samples)
{
    if (samples.empty())
        throw std::invalid_argument("A median run needs at least one sample");
    // A NaN key would break the ordering that sorting relies on.
    for (const auto& s : samples)
        if (std::isnan(s.SortKey))
            throw EngineError(InvalidFloatMessage);
    std::stable_sort(samples.begin(), samples.end(),
                     [](const EdgeSample& a, const EdgeSample& b) { return a.SortKey < b.SortKey; });
    const auto count = static_cast<std::int32_t>(samples.size());
    const std::int32_t m = std::max(count / 2, 1);
    const double median = samples[static_cast<std::size_t>(m - 1)].SortKey;
    const auto near = [&](std::int32_t p) {
        return std::fabs(samples[static_cast<std::size_t>(p - 1)].SortKey - median) <= RunTolerance;
    };
    RunInfo run{m, m, median};
    while (run.First > 1 && near(run.First - 1))
        --run.First;
    while (run.Last < count && near(run.Last + 1))
        ++run.Last;
    return run;
}

Point IntersectLines(Real Slope1, Real Intercept1, Real Slope2, Real Intercept2)
{
    const std::int32_t x = roundWrap32(checkedDivide(Intercept1 - Intercept2, Slope2 - Slope1));
    const std::int32_t y = roundWrap32(static_cast<Real>(x) * Slope1 + Intercept1);
    return Point{x, y};
}

void PointSums::add(Point p) noexcept
{
    ++n;
    Sx += p.x;
    Sy += p.y;
    Sxy += __int128{p.x} * p.y;
    Sxx += __int128{p.x} * p.x;
}

std::array<EdgeSample, ColumnScanCount> ScanColumns(const Image& WorkImage)
{
    return scanColumns(LightProbe(WorkImage), WorkImage);
}

Real FitSlope(const PointSums& sums)
{
    return checkedDivide(toReal(sums.xyCovariance()), toReal(sums.xSpread()));
}

std::int32_t FitIntercept(const PointSums& sums, Real slope)
{
    return roundWrap32(checkedDivide(toReal(sums.Sy) - toReal(sums.Sx) * slope, static_cast<Real>(sums.n)));
}

Real FitSideSlope(const PointSums& left, const PointSums& right, Real topSlope)
{
    if (left.n == 1) {
        // A single trace defines no side line, and the sums would take both
        // sides as vertical: on a tilted note that misplaces every region by
        // millimetres. The sides are taken perpendicular to the top edge
        // through the trace's end points instead. A perpendicular steeper
        // than the vertical stand-in counts as vertical, which keeps the
        // intercepts within 32 bits.
        if (std::fabs(topSlope) * VerticalSideSlope <= 1)
            return VerticalSideSlope;
        return -1 / topSlope;
    }
    Real s = VerticalSideSlope;
    if (const __int128 dl = left.xSpread(); dl != 0)
        s = toReal(left.xyCovariance()) / toReal(dl);
    if (const __int128 dr = right.xSpread(); dr == 0)
        s = VerticalSideSlope;
    else
        s = (toReal(right.xyCovariance()) / toReal(dr) + s) / 2;
    return s;
}

std::int32_t ResolutionFromWidth(Real NoteWidthPx)
{
    const Real tens = roundEven(NoteWidthPx / 5.915L / 10);
    if (!std::isfinite(tens) || std::fabs(tens) > 1e17L)
        throw EngineError(InvalidFloatMessage);
    return low32(static_cast<std::int64_t>(tens) * 10);
}

NoteGeometry LocateNote(const Image& WorkImage, AnalisysResult& Analysis)
{
    return locateNote(LightProbe(WorkImage), WorkImage, Analysis);
}

NoteGeometry LocateNote(const GrayView& WorkImage, AnalisysResult& Analysis)
{
    return locateNote(ViewProbe(WorkImage), WorkImage, Analysis);
}

} // namespace kvindo
