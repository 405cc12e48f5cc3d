#pragma once

#include "engine/DigitDecision.h"
#include "engine/NoteFrame.h"
#include "engine/NoteZones.h"
#include "engine/NumberField.h"
#include "engine/RefinedReading.h"
#include "engine/SeriesReading.h"

#include <array>
#include <cstddef>

namespace kvindo {

// One number field of a note as the engine's matcher reads it: its ink, the
// matcher's odds for each of the seven places and what the figures' counters
// showed.
struct MatchedZone {
    RefinedZone zone;
    InkField ink;
    std::array<DigitOdds, 7> odds{};
    std::array<bool, 7> countersSeen{}; // a closed figure's counters, seen at the thin threshold
    // A hair or crease taken off the field above or below the digit: such a
    // line may run on into the digit where it lies on the ink, unseen, and
    // end in a stroke the figure lacks (a 6's flag on a 0 or an 8).
    std::array<bool, 7> lineNear{};
    // The digit's ink joins ink reaching far above or below the row of
    // digits: a stain's rim or a smear fused with the figure.
    std::array<bool, 7> strayInk{};
    // The two series letters before the digits, as the letter matcher reads
    // them.
    std::array<ZoneLetter, 2> letters{};
};

// Reads the number field of the note's region with the matcher. The digits
// are looked for in the field's ink without what runs off its edge; where a
// line crosses a digit there, the digit is read without it. Where no row of
// seven digits shows, they are looked for again without the lines across
// the field, hairs and creases first, then lines as wide as a stain's rim;
// a digit that loses ink to the wider ones is never sure on its own. A closed figure's
// odds are weighed against the counters the field shows.
// Given `channel`, the field's ink is taken from that channel.
[[nodiscard]] MatchedZone matchZone(const Image& source, const NoteFrame& frame, const NoteRegion& region,
                                    std::optional<InkChannel> channel = std::nullopt);

// One zone's reading of a place of the number.
[[nodiscard]] ZoneDigit zoneDigit(const MatchedZone& zone, std::size_t k);

// The zone (0 or 1) less damaged at a place: the other has a line across
// its digit there or stray ink fused with it while this one has neither,
// or a line across a neighbouring digit or above or below the digit
// (lineNear) while this one has none there or beside it; -1 where the two
// are alike or either number was not found.
[[nodiscard]] int lessDamagedZone(const MatchedZone& zone1, const MatchedZone& zone2, std::size_t k);

// The less damaged zone (lessDamagedZone) where the two read a place
// differently; -1 where they agree or neither is less damaged.
[[nodiscard]] int cleanZone(const MatchedZone& zone1, const MatchedZone& zone2, std::size_t k);

// The digits only, with a little paper around, for the second reader:
// binarised at the field's thin threshold, which keeps a heavy face's
// narrow openings open (a 3 whose openings close reads as an 8 to any
// reader), and only where the field's ink is (which a line taken off it no
// longer is). Needs a found number.
[[nodiscard]] Image opinionField(const MatchedZone& zone);

// The series letters alone, as opinionField gives the digits. Needs the
// letters' cells (lettersFound).
[[nodiscard]] Image seriesOpinionField(const MatchedZone& zone);

} // namespace kvindo
