#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace kvindo {

// A distribution over N choices (the ten digits, the series letters): how
// likely each is, summing to 1.
template <std::size_t N>
using Odds = std::array<double, N>;

// Every choice equally likely: no evidence.
template <std::size_t N>
[[nodiscard]] Odds<N> evenOddsOf() noexcept
{
    Odds<N> odds;
    odds.fill(1.0 / static_cast<double>(N));
    return odds;
}

// The likeliest choice (the lowest of a tie).
template <std::size_t N>
[[nodiscard]] int bestOf(const Odds<N>& odds) noexcept
{
    return static_cast<int>(std::max_element(odds.begin(), odds.end()) - odds.begin());
}

// The odds scaled to sum to 1; even odds where they sum to nothing.
template <std::size_t N>
[[nodiscard]] Odds<N> normalisedOdds(Odds<N> odds) noexcept
{
    double sum = 0;
    for (const double p : odds)
        sum += p;
    if (!(sum > 0))
        return evenOddsOf<N>();
    for (double& p : odds)
        p /= sum;
    return odds;
}

// The spread of a matcher's similarities that makes odds of e : 1: two
// shapes whose correlations are 0.01 apart are about e to 1.
inline constexpr double SimilarityScale = 0.01;

// The odds a matcher's similarities give: a softmax, so that a choice that
// wins by a wide margin is near certain and a close call is near even.
template <std::size_t N>
[[nodiscard]] Odds<N> oddsOfSimilarities(const std::array<double, N>& similarity) noexcept
{
    const double top = *std::max_element(similarity.begin(), similarity.end());
    Odds<N> odds{};
    for (std::size_t d = 0; d < N; ++d)
        odds[d] = std::exp((similarity[d] - top) / SimilarityScale);
    return normalisedOdds<N>(odds);
}

// The odds of two readings of the same character that may share their
// faults (the two zones of one note are printed in the same face, so the
// matcher errs alike on both): a weighted geometric mean, each reading
// weighted by how much it says (1 less its entropy over that of even odds),
// so that agreement adds no certainty, an unreadable reading changes
// nothing and the stronger of two disagreeing readings wins. Neither
// agreement nor disagreement makes the leading choice surer than the surer
// reading of it.
template <std::size_t N>
[[nodiscard]] Odds<N> combineCorrelatedOdds(const Odds<N>& a, const Odds<N>& b) noexcept
{
    const auto weight = [](const Odds<N>& odds) {
        double entropy = 0;
        for (const double p : odds)
            if (p > 0)
                entropy -= p * std::log(p);
        return std::max(0.0, 1 - entropy / std::log(static_cast<double>(N)));
    };
    const double wa = weight(a);
    const double wb = weight(b);
    if (wa + wb <= 0)
        return evenOddsOf<N>();
    constexpr double Floor = 1e-300; // log of a zero odds
    Odds<N> logs{};
    double top = -1e300;
    for (std::size_t d = 0; d < N; ++d) {
        logs[d] = (wa * std::log(std::max(a[d], Floor)) + wb * std::log(std::max(b[d], Floor))) / (wa + wb);
        top = std::max(top, logs[d]);
    }
    Odds<N> odds{};
    for (std::size_t d = 0; d < N; ++d)
        odds[d] = std::exp(logs[d] - top);
    odds = normalisedOdds<N>(odds);
    const auto at = static_cast<std::size_t>(bestOf<N>(odds));
    const double cap = std::max(a[at], b[at]);
    if (odds[at] > cap && odds[at] < 1) {
        const double rest = (1 - cap) / (1 - odds[at]);
        for (double& p : odds)
            p *= rest;
        odds[at] = cap;
    }
    return odds;
}

} // namespace kvindo
