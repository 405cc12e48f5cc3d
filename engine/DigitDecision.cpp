#include "engine/DigitDecision.h"

#include <algorithm>
#include <cmath>

namespace kvindo {

int bestDigitOf(const DigitOdds& odds) noexcept
{
    return bestOf<10>(odds);
}

DigitOdds evenOdds() noexcept
{
    return evenOddsOf<10>();
}

DigitOdds withoutDigit(const DigitOdds& odds, int digit) noexcept
{
    DigitOdds rest = odds;
    rest[static_cast<std::size_t>(digit)] = 0;
    return normalisedOdds<10>(rest);
}

DigitOdds oddsOfScores(const DigitScores& scores) noexcept
{
    return oddsOfSimilarities<10>(scores.similarity);
}

DigitOdds combineCorrelated(const DigitOdds& a, const DigitOdds& b) noexcept
{
    return combineCorrelatedOdds<10>(a, b);
}

bool closesInto(int open, int closed) noexcept
{
    switch (closed) {
    case 8: return open == 3 || open == 5 || open == 6 || open == 9;
    case 6: return open == 5;
    case 0: return open == 6 || open == 9;
    default: return false;
    }
}

double closingDoubt(int digit, const std::vector<DigitOdds>& readings) noexcept
{
    double doubt = 0;
    for (const DigitOdds& odds : readings) {
        double open = 0;
        for (int d = 0; d < 10; ++d)
            if (closesInto(d, digit))
                open += odds[static_cast<std::size_t>(d)];
        doubt = std::max(doubt, open);
    }
    return doubt;
}

bool matcherSure(const DigitOdds& matcher, const std::vector<DigitOdds>& readings) noexcept
{
    const int best = bestDigitOf(matcher);
    const double odds = matcher[static_cast<std::size_t>(best)];
    if (odds >= AcceptOdds)
        return true;
    // An open figure whose rivals in every reading are (nearly) only the
    // figures it closes into: the opening is seen, and blur closes
    // openings rather than opening closed ones.
    bool hasClosed = false;
    for (int d = 0; d < 10; ++d)
        hasClosed = hasClosed || closesInto(best, d);
    if (!hasClosed || odds < OpenAcceptOdds)
        return false;
    const auto others = [best](const DigitOdds& reading) {
        double sum = 0;
        for (int d = 0; d < 10; ++d)
            if (d != best && !closesInto(best, d))
                sum += reading[static_cast<std::size_t>(d)];
        return sum;
    };
    if (others(matcher) > OpenDoubt)
        return false;
    return std::all_of(readings.begin(), readings.end(),
                       [&](const DigitOdds& reading) { return others(reading) <= OpenDoubt; });
}

DigitDecision decideDigit(const DigitOdds& matcher, const std::vector<int>& secondReader,
                          const std::vector<DigitOdds>& readings) noexcept
{
    const int best = bestDigitOf(matcher);
    const double odds = matcher[static_cast<std::size_t>(best)];
    const char bestDigit = static_cast<char>('0' + best);
    const double doubt = closingDoubt(best, readings);
    const bool sure = matcherSure(matcher, readings);
    const DigitDecision matcherAlone = sure ? DigitDecision{bestDigit, std::max(odds, AcceptOdds)} : DigitDecision{'*', odds};
    const bool unanimous = !secondReader.empty()
        && std::all_of(secondReader.begin(), secondReader.end(), [&](int d) { return d == secondReader.front(); });

    if (doubt >= OpenDoubt) {
        // A closed digit with its open figure in sight: only a reading of
        // the open figure settles it.
        if (unanimous && closesInto(secondReader.front(), best)
            && matcher[static_cast<std::size_t>(secondReader.front())] >= OpenDoubt)
            return {static_cast<char>('0' + secondReader.front()), 0.5 + doubt / 2};
        return {'*', std::min(odds, 1 - doubt) / 2};
    }
    if (secondReader.empty())
        return matcherAlone;
    if (unanimous && closesInto(best, secondReader.front())) {
        // The other reader sees closed what the matcher sees open: an
        // opening the matcher is sure of is no trick of the blur.
        return sure ? matcherAlone : DigitDecision{'*', odds / 2};
    }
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
        if (secondReader.size() >= 2 && !sure)
            return {static_cast<char>('0' + other), 0.9 - 0.4 * odds};
        return {'*', std::max(odds, plausible) / 2};
    }
    const bool oneAgrees = std::find(secondReader.begin(), secondReader.end(), best) != secondReader.end();
    if (oneAgrees && sure)
        return matcherAlone;
    return {'*', odds / 2};
}

namespace {

bool settlesClosedFigure(const ZoneDigit& zone) noexcept
{
    const int best = bestDigitOf(zone.odds);
    return zone.found && zone.countersSeen && (best == 8 || best == 6)
        && zone.odds[static_cast<std::size_t>(best)] >= AcceptOdds;
}

bool unsure(const ZoneDigit& zone) noexcept { return zone.found && !matcherSure(zone.odds, {zone.odds}); }

} // namespace

int settlingZone(const ZoneDigit& a, const ZoneDigit& b) noexcept
{
    if (settlesClosedFigure(a) && unsure(b))
        return 0;
    if (settlesClosedFigure(b) && unsure(a))
        return 1;
    return -1;
}

bool sureApart(const ZoneDigit& a, const ZoneDigit& b) noexcept
{
    if (!a.found || !b.found)
        return false;
    const int bestA = bestDigitOf(a.odds);
    const int bestB = bestDigitOf(b.odds);
    return bestA != bestB && a.odds[static_cast<std::size_t>(bestA)] >= AcceptOdds
        && b.odds[static_cast<std::size_t>(bestB)] >= AcceptOdds;
}

} // namespace kvindo
