/*
 * Reads each of the two series letters in one zone, then settles each letter across the zones and
 * a second reader. readZoneLetters measures each letter against the median ink height of the seven
 * digits, reads a line-crossed letter from the line-free ink, and classifies both letters in one
 * call. decideLetter's results then feed seriesText.
 */
#include "engine/SeriesReading.h"

#include "engine/GlyphShape.h"
#include "engine/LetterClassifier.h"
#include "engine/NumberFieldReader.h"

#include <algorithm>
#include <vector>

namespace kvindo {

namespace {

// A letter standing less than this share of the digits' middle height has
// lost part of itself (see readNumberField).
constexpr double WholeLetterShare = 0.8;

int maskInkHeight(const InkMask& mask)
{
    const InkMask cropped = cropToInk(mask);
    return cropped.height;
}

bool sure(const ZoneLetter& z) noexcept
{
    return z.read && z.odds[static_cast<std::size_t>(bestOf<SeriesLetterCount>(z.odds))] >= LetterAcceptOdds;
}

} // namespace

std::array<ZoneLetter, 2> readZoneLetters(const Image& ink, const Image& lineFree, const DigitCells& cells)
{
    std::array<ZoneLetter, 2> letters{};
    if (!cells.found || !cells.lettersFound)
        return letters;
    std::array<int, 7> digitHeights{};
    for (std::size_t k = 0; k < 7; ++k)
        digitHeights[k] = maskInkHeight(cellMask(ink, cells.cells[k]));
    // nth_element puts the median of the seven digit heights at index 3. Heights
    // 12,30,31,31,32,32,33 give 31, so wholeHeight is 24.8, and one broken digit does not move it.
    std::nth_element(digitHeights.begin(), digitHeights.begin() + 3, digitHeights.end());
    const double wholeHeight = WholeLetterShare * digitHeights[3];

    std::vector<GlyphShape> glyphs;
    for (std::size_t k = 0; k < 2; ++k) {
        const CellBox& cell = cells.letters[k];
        letters[k].crossed = inkLost(ink, lineFree, cell) >= LineTrace;
        const InkMask mask = cellMask(letters[k].crossed ? lineFree : ink, cell);
        // A letter shorter than that has lost part of itself, so it stays unread and keeps even
        // odds.
        letters[k].read = maskInkHeight(mask) >= wholeHeight;
        glyphs.push_back(glyphShape(mask));
    }
    // Both glyphs go in one call, so scores[k] belongs to letter k even when that letter was not
    // read.
    const std::vector<LetterScores> scores = LetterClassifier::builtin().classify(glyphs);
    for (std::size_t k = 0; k < 2; ++k)
        if (letters[k].read)
            letters[k].odds = oddsOfSimilarities<SeriesLetterCount>(scores[k].similarity);
    return letters;
}

LetterDecision decideLetter(const ZoneLetter& a, const ZoneLetter& b, const std::vector<int>& secondReader)
{
    LetterOdds odds;
    if (a.read && b.read) {
        // Two zones, each sure of a different letter, leave the place undecided.
        if (sure(a) && sure(b) && bestOf<SeriesLetterCount>(a.odds) != bestOf<SeriesLetterCount>(b.odds))
            return {};
        odds = combineCorrelatedOdds<SeriesLetterCount>(a.odds, b.odds);
    } else if (a.read || b.read) {
        odds = a.read ? a.odds : b.odds;
    } else {
        return {};
    }
    const int best = bestOf<SeriesLetterCount>(odds);
    const double p = odds[static_cast<std::size_t>(best)];
    const bool matcherSure = p >= LetterAcceptOdds;
    if (secondReader.empty())
        return matcherSure ? LetterDecision{best, p} : LetterDecision{};
    const bool unanimous = std::all_of(secondReader.begin(), secondReader.end(),
                                       [&](int v) { return v == secondReader.front(); });
    const int named = secondReader.front();
    if (unanimous) {
        if (named == best)
            return {best, std::max(p, LetterAcceptOdds)};
        if (named >= 0 && named < static_cast<int>(SeriesLetterCount)
            && odds[static_cast<std::size_t>(named)] >= PlausibleLetterOdds)
            return {named, LetterAcceptOdds};
        return {};
    }
    // When the readings differ, the matcher must be sure on its own and at least one reading must
    // back it.
    const bool oneAgrees = std::find(secondReader.begin(), secondReader.end(), best) != secondReader.end();
    return matcherSure && oneAgrees ? LetterDecision{best, p} : LetterDecision{};
}

std::string seriesText(const std::array<LetterDecision, 2>& letters)
{
    std::string text;
    for (const LetterDecision& d : letters)
        text += d.letter < 0 ? std::string("*") : std::string(SeriesLetters[static_cast<std::size_t>(d.letter)]);
    return text;
}

} // namespace kvindo
