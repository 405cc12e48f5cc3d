#pragma once

#include "engine/AnalisysResult.h"
#include "engine/Geometry.h"
#include "engine/GrayView.h"
#include "engine/Image.h"
#include "engine/Rounding.h"

#include <array>
#include <cstdint>
#include <span>

namespace kvindo {

// One column scan or one edge trace. A column scan holds its top and bottom
// end and its length; an edge trace its left and right end point and their
// squared distance.
struct EdgeSample {
    Point PointA;
    Point PointB;
    double SortKey = 0;
};

// The run of samples around the median of a sorted list: positions First to
// Last (1-based, as the sample lists count) hold every key within 3 of the
// median key.
struct RunInfo {
    std::int32_t First = 0;
    std::int32_t Last = 0;
    double Median = 0;
};

// Where the note lies in the working image. Lines are y = slope * x +
// intercept in image pixels (y downwards). Reals are computed in extended
// precision and stored as doubles.
struct NoteGeometry {
    double TopSlope = 0;               // the bottom edge is parallel to the top edge
    std::int32_t TopIntercept = 0;
    std::int32_t BottomIntercept = 0;
    double SideSlope = 0;              // common slope of both sides; 100000 stands for vertical
    std::int32_t LeftIntercept = 0;
    std::int32_t RightIntercept = 0;
    std::array<Point, 4> Corners{};    // top-left, bottom-left, bottom-right, top-right
    double NoteHeightPx = 0;           // corner 0 to corner 1, the short side
    double NoteWidthPx = 0;            // corner 0 to corner 3, the long side
    double ScaleX = 0;                 // pixels per millimetre along the long side
    double ScaleY = 0;                 // pixels per millimetre along the short side
};

// The note's nominal size, from which the scales are measured.
inline constexpr double NominalNoteLengthMm = 150.0;
inline constexpr double NominalNoteBreadthMm = 65.0;

// Gray level from which a pixel counts as light: paper against the scanner's
// dark background.
inline constexpr int NoteLightLevel = 70;

// Slope given to a side whose points all share one column.
inline constexpr double VerticalSideSlope = 100000.0;

// Every colour whose red, green and blue are all at most this has a gray
// level below 70, where the edge walks' light pixels begin, so the walks
// tell such a pixel of a true-colour image to be dark from its bytes,
// without looking its gray level up.
inline constexpr std::uint8_t SurelyDarkChannel = 70;

// Number of column scans and of edge traces.
inline constexpr int ColumnScanCount = 100;
inline constexpr int EdgeTraceCount = 15;

// Walks column X from StartY in direction Step (+1 or -1) until pixel (X, y)
// and the pixel below it are both light (gray level 70 or more) and returns
// y - Step. Outside the image counts as light, so the walk ends at the border
// at the latest. Throws std::invalid_argument for any other Step.
[[nodiscard]] std::int32_t FindColumnEdge(const Image& image, std::int32_t X, std::int32_t StartY, std::int32_t Step);

// Walks the line y = Slope * x + Intercept from StartX in direction Step
// until the pixel on the line at x and the one at x + 1 are both light, and
// returns the point on the line at x - Step. Each y is rounded half to even
// and keeps its low 32 bits. Throws std::invalid_argument for a Step other
// than +1 or -1 and EngineError for a slope or intercept that is not finite.
[[nodiscard]] Point FindLineEdge(const Image& image, std::int32_t StartX, std::int32_t Step, Real Slope,
                                 Real Intercept);

// Sorts the samples by SortKey and returns the run of keys within 3 of the
// median, the key at position size / 2 (1-based; position 1 for a single
// sample). Throws std::invalid_argument for an empty list.
[[nodiscard]] RunInfo MedianRun(std::span<EdgeSample> samples);

// Rounded crossing point of two lines. X is rounded first and keeps its low
// 32 bits; Y is taken on the first line at that X. Equal slopes throw
// EngineError: "Division by zero", or "Invalid floating point operation"
// when the lines coincide.
[[nodiscard]] Point IntersectLines(Real Slope1, Real Intercept1, Real Slope2, Real Intercept2);

// Finds the note in a gray working image: edges, corners, side lengths and
// scales. Sets Analysis.Resolution to the estimate from the long side.
// Arithmetic faults that the procedure does not absorb (a top edge fitted
// through a single column, parallel lines) throw EngineError.
[[nodiscard]] NoteGeometry LocateNote(const Image& WorkImage, AnalisysResult& Analysis);

// The same over the gray form of an image, read through a view.
[[nodiscard]] NoteGeometry LocateNote(const GrayView& WorkImage, AnalisysResult& Analysis);

// Scan resolution in dots per inch from the long side in pixels, the long
// side taken as 5.915 inches and the result rounded to a multiple of 10.
[[nodiscard]] std::int32_t ResolutionFromWidth(Real NoteWidthPx);

// --- The steps of LocateNote, exposed for testing. ---

// Exact least-squares sums of a point set. 128-bit, so that no image can
// overflow them.
struct PointSums {
    std::int64_t n = 0;
    __int128 Sx = 0;
    __int128 Sy = 0;
    __int128 Sxy = 0;
    __int128 Sxx = 0;

    void add(Point p) noexcept;
    // n * Sxx - Sx * Sx: zero when all points share one column.
    [[nodiscard]] __int128 xSpread() const noexcept { return n * Sxx - Sx * Sx; }
    // n * Sxy - Sx * Sy.
    [[nodiscard]] __int128 xyCovariance() const noexcept { return n * Sxy - Sx * Sy; }
};

// The 100 column scans at x = Round(k * W / 101), k = 1 to 100.
[[nodiscard]] std::array<EdgeSample, ColumnScanCount> ScanColumns(const Image& WorkImage);

// Least-squares slope of a point set as a real division of the exact
// integer sums. A single point or a set in one column throws EngineError.
[[nodiscard]] Real FitSlope(const PointSums& sums);

// Intercept Round((Sy - Sx * slope) / n) of a line of the given slope
// through the points' centre.
[[nodiscard]] std::int32_t FitIntercept(const PointSums& sums, Real slope);

// Common slope of the two sides from the sums of the left and the right end
// points of the trace run. A side whose points share one column counts as
// vertical (100000); otherwise the slope is the mean of the right side's
// slope and the left side's value. A run of a single trace gives the sides
// perpendicular to the top edge instead; a perpendicular steeper than the
// vertical stand-in is taken as vertical.
[[nodiscard]] Real FitSideSlope(const PointSums& left, const PointSums& right, Real topSlope);

} // namespace kvindo
