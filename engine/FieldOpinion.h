#pragma once

#include "engine/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace kvindo {

// What a reader made of a number field: the digits it read, in order, and
// its confidence in each (0 to 1, one entry per digit).
struct FieldText {
    std::string digits;
    std::vector<double> confidences;
};

// What a reader made of a number field's series letters: each letter as its
// index in SeriesLetters, in order, and its confidence in each (0 to 1).
struct SeriesText {
    std::vector<int> letters;
    std::vector<double> confidences;
};

// A second reader of a serial number's digits, independent of the engine's
// own matcher, which the refined reading consults where its own reading is
// unsure. The engine only knows this interface; an implementation lives in
// a library above it.
//
// Implementations must allow calls from several threads at once.
class FieldOpinion {
public:
    virtual ~FieldOpinion() = default;

    // False when the reader cannot work here (its data is missing, say);
    // the refined reading then goes on with the engine's matcher alone.
    [[nodiscard]] virtual bool available() const = 0;

    // Reads the digits of an upright, binarised number field: an 8-bit gray
    // image (GrayRamp table) with black ink on a white ground, only the
    // serial number's digits in it, one line. Empty when it reads nothing.
    [[nodiscard]] virtual std::optional<FieldText> readDigits(const Image& field) const = 0;

    // Reads the series letters of an upright, binarised field holding only
    // them, as readDigits reads the digits: the capitals of SeriesLetters
    // alone, any other character left out. Empty when it reads none, or
    // when this reader cannot read letters.
    [[nodiscard]] virtual std::optional<SeriesText> readSeries(const Image& field) const = 0;
};

} // namespace kvindo
