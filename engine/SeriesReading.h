#pragma once

#include "engine/DigitCells.h"
#include "engine/Image.h"
#include "engine/Odds.h"
#include "engine/SeriesLetters.h"

#include <array>
#include <string>
#include <vector>

namespace kvindo {

// A distribution over the series letters (in the order of SeriesLetters).
using LetterOdds = Odds<SeriesLetterCount>;

// One zone's reading of one of the two series letters.
struct ZoneLetter {
    bool read = false;          // the letter's cell was found and holds a whole figure
    LetterOdds odds = evenOddsOf<SeriesLetterCount>();
    bool crossed = false;       // a line crossed it; it was read without the line
};

// Reads the series letters of a number field whose cells were found (the
// letter cells, cells.lettersFound): each letter's ink from `ink`, or from
// `lineFree` (the ink without thin lines) where a line crosses it, matched
// with the letter classifier. A letter standing markedly shorter than the
// digits (part of it lost) is not read.
[[nodiscard]] std::array<ZoneLetter, 2> readZoneLetters(const Image& ink, const Image& lineFree,
                                                        const DigitCells& cells);

// A letter decided at one place of the series.
struct LetterDecision {
    int letter = -1;            // index in SeriesLetters; -1 where the evidence does not settle it
    double confidence = 0;
};

// Below these odds a letter is reported as unsure.
inline constexpr double LetterAcceptOdds = 0.98;

// A letter the second reader names is taken against the matcher's odds from
// this on.
inline constexpr double PlausibleLetterOdds = 0.1;

// Decides one letter of the series from the two zones' readings of it and
// the letters a second, independent reader gave for it (none, one per zone
// it read). A letter read in one zone only is taken on that zone's odds;
// two zones each sure of a different letter settle nothing; otherwise
// their odds combine as the digits' do (agreement adds no certainty). Then:
// - no second reader: the leading letter at LetterAcceptOdds, '*' below;
// - the second reader agrees with the leading letter: that letter, at
//   least as sure as LetterAcceptOdds;
// - it names another letter unanimously: that letter where the matcher
//   finds it plausible too (PlausibleLetterOdds), '*' otherwise;
// - its readings differ: the leading letter where the matcher is sure of it
//   and one of them agrees, '*' otherwise.
[[nodiscard]] LetterDecision decideLetter(const ZoneLetter& a, const ZoneLetter& b,
                                          const std::vector<int>& secondReader = {});

// The series as text: each decided letter (UTF-8), '*' for an undecided
// one.
[[nodiscard]] std::string seriesText(const std::array<LetterDecision, 2>& letters);

} // namespace kvindo
