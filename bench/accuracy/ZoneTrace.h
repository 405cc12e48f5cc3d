#pragma once

#include "engine/DigitMatcher.h"
#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"
#include "engine/Rounding.h"
#include "engine/ZoneReaderSteps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvindo::accuracy {

// The stage that a failed reading is put down to, earliest first.
enum class FailureStage : std::uint8_t {
    None,          // nothing failed
    EngineError,   // the analysis threw
    Localisation,  // the note's edges, corners or scale are off
    MarkCodes,     // face value or orientation wrong from the mark codes
    TextBand,      // the band of rows is not the characters' height
    CellCount,     // the column profile splits the number into the wrong cells
    SeriesGap,     // the widest spacing is not the one after the series
    Placement,     // zone 2's placed cells cut off part of a figure
    GlyphScores,   // the cells are right but a digit matches another glyph
};

[[nodiscard]] const char* stageName(FailureStage stage) noexcept;

// The reference glyphs once per digit, every other digit blanked, so that
// matching a cell against one of them gives that digit's own score.
class SingleDigitGlyphs {
public:
    explicit SingleDigitGlyphs(const ReferenceGlyphs& glyphs);
    [[nodiscard]] double scoreOf(const Image& cell, int digit) const;

private:
    std::vector<ReferenceGlyphs> m_single;
};

// How one zone was read, step by step, as the zone reader does it.
struct ZoneTrace {
    std::string text;                      // the reading rebuilt from the steps
    std::int32_t zoneHeight = 0;
    zone::TextBand band;
    std::vector<zone::CharCell> cells;     // the cells the column scan kept
    std::vector<zone::CharCell> fullWidthCells; // the same scan over the whole zone
    std::int32_t first = 1;                // the first cell read (from 1)
    std::vector<zone::CharCell> readCells; // the cells matched, in order
    std::vector<DigitMatch> matches;       // their best matches
    std::vector<double> wantedScores;      // the right digit's score in each of the last seven
    std::optional<double> anchorErrorMm;   // zone anchor against the truth
    FailureStage stage = FailureStage::None;
    std::string finding;                   // what the stage found, in words
};

// Runs the zone reader's steps on an upright zone image (ReadZone1Number's
// for zone 1, ReadZone2Number's with Pitch and CellWidth for zone 2),
// keeping everything they find and the score the expected digit gets in
// each cell.
[[nodiscard]] ZoneTrace traceZone(Image zoneImage, zone::ZoneKind kind, Real pitch, Real cellWidth,
                                  const std::string& expected, const ReferenceGlyphs& glyphs,
                                  const SingleDigitGlyphs& single);

// When the traced text is not the expected one, names the step that went
// wrong (stage) and what it found (finding), from where the generator prints
// the characters and the note's measured scales.
void judgeZone(ZoneTrace& trace, zone::ZoneKind kind, const std::string& expected, double scaleX, double scaleY);

// A real number as text with the given number of decimals.
[[nodiscard]] std::string fixed(double v, int decimals);

} // namespace kvindo::accuracy
