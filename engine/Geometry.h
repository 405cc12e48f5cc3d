#pragma once

#include <cstdint>

namespace kvindo {

// An image point in pixels, x to the right and y downwards.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle by its four bounds. Whether Right and Bottom are inclusive is
// said by each operation that takes one.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace kvindo
