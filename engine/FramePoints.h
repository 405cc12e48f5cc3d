#pragma once

#include "engine/Geometry.h"
#include "engine/Rounding.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kvindo {

// Sine and cosine of a tilt, computed once per call and held as doubles.
struct Frame {
    double s = 0;
    double c = 1;
};

// The frame of a tilt given as a slope: theta = atan(slope), s = sin(theta)
// and c = cos(theta). A slope that is not a number throws EngineError.
[[nodiscard]] Frame frameOf(Real slope);

// The image points of the frame points (i, j) with i and j in given ranges,
// a row (fixed j) or a column (fixed i) at a time:
//   x = Origin.x + Round(i * c - j * s),  y = Origin.y + Round(i * s + j * c),
// the products and sums formed in extended precision and rounded half to
// even. A point beyond 32 bits, outside every image, is held as the nearest
// 32-bit value.
class FramePoints {
public:
    FramePoints(Point origin, const Frame& frame, std::int64_t firstColumn, std::int64_t columns,
                std::int64_t firstRow, std::int64_t rows);

    [[nodiscard]] std::size_t columns() const noexcept { return m_ic.size(); }
    [[nodiscard]] std::size_t rows() const noexcept { return m_js.size(); }

    // The points of row j (counted from the first row), every column.
    void row(std::size_t j, std::int32_t* xs, std::int32_t* ys) const;
    // The points of column i (counted from the first column), every row.
    void column(std::size_t i, std::int32_t* xs, std::int32_t* ys) const;

private:
    Point m_origin;
    std::vector<Real> m_ic, m_is, m_js, m_jc;
    bool m_shortcut;
    std::vector<double> m_icD, m_isD, m_jsD, m_jcD;
};

// The run [first, last) of a row's or a column's points that lies inside a
// width x height image. Along a row or a column of the frame both
// coordinates are monotonic (each is the rounded sum of a fixed term and a
// product k * factor, and products, sums and rounding all keep order), so
// the points inside form one run.
[[nodiscard]] std::pair<std::size_t, std::size_t> insideRun(const std::int32_t* xs, const std::int32_t* ys,
                                                            std::size_t count, std::int64_t width,
                                                            std::int64_t height);

} // namespace kvindo
