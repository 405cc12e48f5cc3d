#pragma once

#include "engine/DigitCells.h"
#include "engine/DigitClassifier.h"
#include "engine/NumberField.h"

#include <array>
#include <string>

namespace kvindo {

// What the engine's own matcher reads in one number field.
struct FieldReading {
    bool found = false;              // seven digit cells were found
    std::string failure;             // why not
    DigitCells cells;
    std::array<DigitScores, 7> scores{};
    std::string digits;              // the best digit of every cell, '*' where it says nothing; empty without cells
    std::array<bool, 7> crossed{};   // a line crossed the cell, read from the ink without lines
    bool linesTaken = false;         // some cell was
};

// Reads the seven digits of a number field's ink with the classifier. A
// digit standing markedly shorter than the row's middle one (part of it
// lost) scores every digit alike. Given `lineFree`, the field's ink without
// the thin lines across it (withoutThinLines), a cell that loses a line's
// worth of ink to it is read from it instead: a hair or a crease over a
// digit, taken off, leaves the figure.
[[nodiscard]] FieldReading readNumberField(const InkField& field, const DigitClassifier& classifier, double pitch,
                                           const Image* lineFree = nullptr);

// A cell losing this many ink pixels to the lines taken off has a line
// across it; a clean figure loses three at most, at a serif's tip.
inline constexpr int LineTrace = 4;

// How many ink pixels (0) of `ink` in the cell are not ink in `other`.
[[nodiscard]] int inkLost(const Image& ink, const Image& other, const CellBox& cell);

// A cell's ink as a mask.
[[nodiscard]] InkMask cellMask(const Image& ink, const CellBox& cell);

} // namespace kvindo
