/*
 * Maps each face value to its denomination mark, the square and bar bands from top to bottom. The
 * sequences live in static arrays, so the returned spans stay valid for the program's whole run.
 */
#include "tools/notegen/NoteLayout.h"

#include <stdexcept>
#include <string>

namespace kvindo::notegen::layout {

namespace {

using enum MarkShape;
constexpr std::array<MarkShape, 2> Mark10 = {Square, Bar};
constexpr std::array<MarkShape, 3> Mark50 = {Square, Square, Bar};
constexpr std::array<MarkShape, 3> Mark100 = {Square, Bar, Bar};
constexpr std::array<MarkShape, 4> Mark500 = {Square, Square, Bar, Bar};
constexpr std::array<MarkShape, 4> Mark1000 = {Square, Bar, Bar, Bar};

} // namespace

std::span<const MarkShape> markSequence(int denomination)
{
    switch (denomination) {
    case 10: return Mark10;
    case 50: return Mark50;
    case 100: return Mark100;
    case 500: return Mark500;
    case 1000: return Mark1000;
    // Any value outside the five face values throws rather than returning an empty sequence.
    default: throw std::invalid_argument("no note of " + std::to_string(denomination) + " roubles");
    }
}

} // namespace kvindo::notegen::layout
