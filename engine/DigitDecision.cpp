#include "engine/DigitDecision.h"

#include <algorithm>
#include <cmath>

namespace kvindo {

namespace {

// The spread of similarities that makes odds of e : 1: two digits whose
// shapes correlate 0.01 apart are about e to 1.
constexpr double SimilarityScale = 0.01;

int bestOf(const DigitOdds& odds) noexcept
{
    return static_cast<int>(std::max_element(odds.begin(), odds.end()) - odds.begin());
}

DigitOdds normalised(DigitOdds odds) noexcept
{
    double sum = 0;
    for (const double p : odds)
        sum += p;
    if (!(sum > 0))
        return evenOdds();
    for (double& p : odds)
        p /= sum;
    return odds;
}

} // namespace

DigitOdds evenOdds() noexcept
{
    DigitOdds odds;
    odds.fill(0.1);
    return odds;
}

DigitOdds oddsOfScores(const DigitScores& scores) noexcept
{
    const double top = scores.similarity[static_cast<std::size_t>(scores.best())];
    DigitOdds odds{};
    for (std::size_t d = 0; d < odds.size(); ++d)
        odds[d] = std::exp((scores.similarity[d] - top) / SimilarityScale);
    return normalised(odds);
}

DigitOdds combineCorrelated(const DigitOdds& a, const DigitOdds& b) noexcept
{
    // Each reading weighs by how much it says: 1 less its entropy over the
    // entropy of even odds, so an unreadable digit (even odds) leaves the
    // other reading as it is.
    const auto weight = [](const DigitOdds& odds) {
        double entropy = 0;
        for (const double p : odds)
            if (p > 0)
                entropy -= p * std::log(p);
        return std::max(0.0, 1 - entropy / std::log(10.0));
    };
    const double wa = weight(a);
    const double wb = weight(b);
    if (wa + wb <= 0)
        return evenOdds();
    constexpr double Floor = 1e-300; // log of a zero odds
    DigitOdds logs{};
    double top = -1e300;
    for (std::size_t d = 0; d < logs.size(); ++d) {
        logs[d] = (wa * std::log(std::max(a[d], Floor)) + wb * std::log(std::max(b[d], Floor))) / (wa + wb);
        top = std::max(top, logs[d]);
    }
    DigitOdds odds{};
    for (std::size_t d = 0; d < odds.size(); ++d)
        odds[d] = std::exp(logs[d] - top);
    return normalised(odds);
}

DigitDecision decideDigit(const DigitOdds& matcher, const std::vector<int>& secondReader) noexcept
{
    const int best = bestOf(matcher);
    const double odds = matcher[static_cast<std::size_t>(best)];
    const char bestDigit = static_cast<char>('0' + best);
    if (secondReader.empty())
        return odds >= AcceptOdds ? DigitDecision{bestDigit, odds} : DigitDecision{'*', odds};

    const bool unanimous = std::all_of(secondReader.begin(), secondReader.end(),
                                       [&](int d) { return d == secondReader.front(); });
    if (unanimous && secondReader.front() == best)
        return {bestDigit, odds + (1 - odds) * 0.9};
    if (unanimous) {
        const int other = secondReader.front();
        const double plausible = other >= 0 && other <= 9 ? matcher[static_cast<std::size_t>(other)] : 0;
        if (plausible >= 0.1)
            return {static_cast<char>('0' + other), 0.5 + plausible / 2};
        // Two or more readings of the other reader agree on a digit the
        // matcher is not sure against: the matcher may be meeting a face it
        // does not know, which the other reader reads.
        if (secondReader.size() >= 2 && odds < AcceptOdds)
            return {static_cast<char>('0' + other), 0.9 - 0.4 * odds};
        return {'*', std::max(odds, plausible) / 2};
    }
    const bool oneAgrees = std::find(secondReader.begin(), secondReader.end(), best) != secondReader.end();
    if (oneAgrees && odds >= AcceptOdds)
        return {bestDigit, odds};
    return {'*', odds / 2};
}

} // namespace kvindo
