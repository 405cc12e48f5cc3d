#pragma once

#include "engine/DigitClassifier.h"

#include <array>
#include <vector>

namespace kvindo {

// A distribution over the ten digits: how likely each is, summing to 1.
using DigitOdds = std::array<double, 10>;

// Every digit equally likely: no evidence.
[[nodiscard]] DigitOdds evenOdds() noexcept;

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

// Decides one digit from the matcher's odds and the digits a second,
// independent reader gave for it (none, one per field it read):
// - no second reader: the matcher's best digit when its odds reach
//   AcceptOdds, '*' otherwise;
// - the second reader agrees with the matcher's best: that digit, more
//   certain than either alone;
// - it names another digit unanimously: that digit when the matcher finds it
//   plausible too (odds of a tenth or more), or when two or more of its
//   readings agree and the matcher is not sure (below AcceptOdds); '*'
//   otherwise;
// - its readings differ among themselves: the matcher's best when one of
//   them agrees and the matcher is sure (AcceptOdds), '*' otherwise: a
//   figure that misleads one reader tends to mislead the other alike.
[[nodiscard]] DigitDecision decideDigit(const DigitOdds& matcher, const std::vector<int>& secondReader) noexcept;

} // namespace kvindo
