#pragma once

#include "engine/Image.h"

#include <array>
#include <optional>
#include <string>

namespace kvindo {

// Columns and rows of one character of a number field: left and top
// inclusive, right and bottom exclusive.
struct CellBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The seven digit cells of a number field, or why they were not found; and
// the cells of the two series letters before them, where they show.
struct DigitCells {
    std::array<CellBox, 7> cells{};
    bool found = false;
    std::string failure;
    std::array<CellBox, 2> letters{};
    bool lettersFound = false;
};

// Finds the serial number's seven digits in the ink of an upright number
// field (8-bit, 0 for ink): the text band from the rows' ink, the
// characters from the columns' ink within it, the digits as those after the
// widest spacing (the series letters come before it). Characters that touch
// are split, and pieces of one are joined, by the expected pitch of the
// digits in pixels. With the digits, the letters: the two characters just
// before that spacing, each of a figure's height, the first at most a pitch
// from the second and the second at most two pitches from the first digit.
[[nodiscard]] DigitCells findDigitCells(const Image& ink, double pitch);

} // namespace kvindo
