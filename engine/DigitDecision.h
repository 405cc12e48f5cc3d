#pragma once

#include "engine/DigitClassifier.h"
#include "engine/Odds.h"

#include <array>
#include <vector>

namespace kvindo {

// A distribution over the ten digits: how likely each is, summing to 1.
using DigitOdds = Odds<10>;

// Every digit equally likely: no evidence.
[[nodiscard]] DigitOdds evenOdds() noexcept;

// The likeliest digit (the lowest of a tie).
[[nodiscard]] int bestDigitOf(const DigitOdds& odds) noexcept;

// The odds with one digit ruled out, the others in proportion.
[[nodiscard]] DigitOdds withoutDigit(const DigitOdds& odds, int digit) noexcept;

// The odds the matcher's similarities give: a softmax, so that a digit that
// wins by a wide margin is near certain and a close call is near even.
[[nodiscard]] DigitOdds oddsOfScores(const DigitScores& scores) noexcept;

// The odds of two readings of the same digit that may share their faults
// (the two zones of one note are printed in the same face, so the matcher
// errs alike on both): a weighted geometric mean, each reading weighted by
// how much it says, so that agreement adds no certainty, an unreadable
// reading changes nothing and the stronger of two disagreeing readings
// wins.
[[nodiscard]] DigitOdds combineCorrelated(const DigitOdds& a, const DigitOdds& b) noexcept;

// The digit decided at one place of the number.
struct DigitDecision {
    char digit = '*'; // '0' to '9', or '*' where the evidence does not settle it
    double confidence = 0;
};

// Below this a digit of the matcher alone is reported as '*'.
inline constexpr double AcceptOdds = 0.98;

// Whether `open` is the figure of `closed` with openings that ink spread
// and blur close: a 3, 5, 6 or 9 whose openings fill reads as an 8, a 5 as
// a 6, a 6 or 9 as a 0. Any reader takes the closed figure for the closed
// digit alike, so agreement on a closed digit says little where the open
// one is in sight.
[[nodiscard]] bool closesInto(int open, int closed) noexcept;

// The most odds that any one reading of a place gives to figures that
// close into `digit` (see closesInto): the doubt about a closed digit.
[[nodiscard]] double closingDoubt(int digit, const std::vector<DigitOdds>& readings) noexcept;

// Above this closing doubt a closed digit is not taken on the matcher's
// word, nor on a second reader's agreement.
inline constexpr double OpenDoubt = 0.01;

// An open figure (see closesInto) whose rivals are only the figures it
// closes into is taken at these odds.
inline constexpr double OpenAcceptOdds = 0.8;

// Whether the matcher's odds settle its best digit alone: at AcceptOdds,
// or for an open figure that neither they nor any of the place's readings
// (the zones' own odds) contest but by the figures it closes into, at
// OpenAcceptOdds.
[[nodiscard]] bool matcherSure(const DigitOdds& matcher, const std::vector<DigitOdds>& readings = {}) noexcept;

// Decides one digit from the matcher's odds and the digits a second,
// independent reader gave for it (none, one per field it read):
// - no second reader: the matcher's best digit when it is sure
//   (matcherSure), '*' otherwise;
// - the second reader agrees with the matcher's best: that digit, more
//   certain than either alone;
// - it names another digit unanimously: that digit when the matcher finds it
//   plausible too (odds of a tenth or more), or when two or more of its
//   readings agree and the matcher is not sure (matcherSure); '*'
//   otherwise;
// - its readings differ among themselves: the matcher's best when one of
//   them agrees and the matcher is sure (matcherSure), '*' otherwise: a
//   figure that misleads one reader tends to mislead the other alike.
// Closed figures first (readings: the place's own readings, the zones'
// odds that the matcher's were combined from; doubt: closingDoubt of the
// matcher's best over them): where the doubt reaches OpenDoubt, the matcher's
// closed digit is '*' unless the second reader unanimously names a figure
// that closes into it; and a second reader naming a closed digit whose open
// figure the matcher reads gives '*'.
[[nodiscard]] DigitDecision decideDigit(const DigitOdds& matcher, const std::vector<int>& secondReader,
                                        const std::vector<DigitOdds>& readings = {}) noexcept;

// One zone's reading of a place of the number.
struct ZoneDigit {
    bool found = false;        // the zone's number was found at all
    DigitOdds odds{};          // the matcher's odds for the place in this zone
    bool countersSeen = false; // its closed figure (an 8, a 6) shows the counters the open ones lack
};

// The zone (0 or 1) that settles a closed figure at a place alone: its
// matcher gives an 8 or a 6 AcceptOdds or more and the figure's counters
// were seen, so that no open figure is in play there, while the other
// zone's number was found but its reading of the place is unsure, as a
// fold, a stain or a hair across the digit leaves it. The unsure zone's
// open figures then raise no closing doubt. -1 where no zone does so: a 0,
// which a 6 or a 9 closes into and counters do not tell apart, never
// settles alone, and two sure zones are left to the combination (which
// gives '*' where they disagree).
[[nodiscard]] int settlingZone(const ZoneDigit& a, const ZoneDigit& b) noexcept;

// Whether two zones each read a place surely (AcceptOdds) as a different
// digit: then neither is taken, however much surer one of them is (a zone
// whose digits were misplaced reads the wrong figure as surely as the
// right one).
[[nodiscard]] bool sureApart(const ZoneDigit& a, const ZoneDigit& b) noexcept;

} // namespace kvindo
