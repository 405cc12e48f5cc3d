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
    std::string digits;              // the best digit of every cell; empty without cells
};

// Reads the seven digits of a number field's ink with the classifier.
[[nodiscard]] FieldReading readNumberField(const InkField& field, const DigitClassifier& classifier, double pitch);

// A cell's ink as a mask.
[[nodiscard]] InkMask cellMask(const Image& ink, const CellBox& cell);

} // namespace kvindo
