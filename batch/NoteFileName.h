#pragma once

#include <cstdint>
#include <string_view>

namespace kvindo {

// Flags of ScoreFileName.
inline constexpr int Zone1Right = 1;
inline constexpr int Zone2Right = 2;
inline constexpr int DenominationRight = 4;

// Scores the readings of a scan against the values coded in its file name,
// template Note-dpi-s-o-vvvv-SSnnnnnnn.bmp (UTF-8; positions count Unicode
// characters, so the two Cyrillic series letters are one position each).
// The expected number is the name's characters 21 to 27 (fewer when the name
// is shorter), the expected face value the integer at positions 14 to 17;
// a name with "0" at position 10 shows the side without serial numbers and
// expects "#######" and -1. Returns Zone1Right when the expected number equals
// Zone1 exactly, Zone2Right for Zone2, and DenominationRight for the face
// value, or-ed together. A name that does not follow the template far enough
// to be scored (fewer than ten characters, or no integer at 14 to 17) scores
// 0, as no match; nothing is thrown.
[[nodiscard]] int ScoreFileName(std::string_view name, std::string_view Zone1, std::string_view Zone2,
                                std::int32_t Denomination);

// Whether the name follows the template far enough for the values coded in
// it to mean something: "Note-", three digits, "-", the side ("0" or "1"),
// "-", the orientation ("0" or "1"), "-", four digits, "-", two letters
// (Latin or Cyrillic) and seven digits make its first 27 characters, and
// something other than a digit comes after them (".bmp", or "_0.bmp" after
// a renaming that found the name taken). The scores ScoreFileName gives
// other names say nothing about the readings.
[[nodiscard]] bool followsNameTemplate(std::string_view name);

// Whether a refined serial (seven digits or '*', empty when no front was
// read) agrees with the file name, by ScoreFileName's rule for a zone: no
// serial stands for the engine's "#######", so a name showing the side
// without serial numbers is right without one and a front's name only with
// exactly its number; a name outside the template is never right.
[[nodiscard]] bool serialMatchesName(std::string_view name, std::string_view serial);

// Whether a refined series (two letters or '*', UTF-8; empty when no front
// was read) agrees with the file name's SS, its characters 19 and 20: a
// name showing the side without serial numbers is right without one, a
// front's name only with exactly its letters; a name outside the template
// is never right.
[[nodiscard]] bool seriesMatchesName(std::string_view name, std::string_view series);

} // namespace kvindo
