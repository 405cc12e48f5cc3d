#include "engine/ZoneMatch.h"

#include "engine/FieldDamage.h"
#include "engine/GlyphCounters.h"
#include "engine/NumberFieldReader.h"
#include "engine/ThinLines.h"

#include <algorithm>
#include <utility>

namespace kvindo {

namespace {

// The digits' pitch on the note.
constexpr double DigitPitchMm = 2.712;

// The widths in pixels of the lines taken off a field, in turn, until a
// row of seven digits shows: none (only what runs off the field's edge),
// hairs and creases, then lines as wide as a stain's rim.
constexpr int LineWidths[] = {0, 2, 4};
// Lines this wide are as wide as a figure's strokes: a figure that loses
// ink to their removal has lost part of itself with them ...
constexpr int StrokeWideLine = 4;
// ... and its odds are spread this much towards even ones, below AcceptOdds.
constexpr double StrokeLossDoubt = 0.1;

} // namespace

namespace {

// The field's ink from column `first` to `last` (exclusive) with a little
// paper around, for the second reader (see opinionField).
Image opinionCrop(const MatchedZone& zone, int first, int last)
{
    const InkField& field = zone.ink;
    const DigitCells& cells = zone.zone.matcher.cells;
    const int pad = 8;
    const int left = std::max(0, first - pad);
    const int right = std::min(field.levels.width(), last + pad);
    int top = field.levels.height(), bottom = 0;
    for (const CellBox& c : cells.cells) {
        top = std::min(top, c.top);
        bottom = std::max(bottom, c.bottom);
    }
    top = std::max(0, top - pad);
    bottom = std::min(field.levels.height(), bottom + pad);
    Image out = Image::gray(std::max(1, right - left), std::max(1, bottom - top));
    for (int y = 0; y < out.height() && top + y < field.levels.height(); ++y) {
        const std::uint8_t* level = field.levels.row(top + y) + left;
        std::uint8_t* ink = out.row(y);
        for (int x = 0; x < out.width() && left + x < field.levels.width(); ++x)
            ink[x] = level[x] < field.thinThreshold && field.ink.row(top + y)[left + x] == 0 ? 0 : 255;
    }
    return out;
}

} // namespace

Image opinionField(const MatchedZone& zone)
{
    const DigitCells& cells = zone.zone.matcher.cells;
    return opinionCrop(zone, cells.cells[0].left, cells.cells[6].right);
}

Image seriesOpinionField(const MatchedZone& zone)
{
    const DigitCells& cells = zone.zone.matcher.cells;
    return opinionCrop(zone, cells.letters[0].left, cells.letters[1].right);
}

ZoneDigit zoneDigit(const MatchedZone& work, std::size_t k)
{
    return {work.zone.matcher.found, work.odds[k], work.countersSeen[k]};
}

int lessDamagedZone(const MatchedZone& zone1, const MatchedZone& zone2, std::size_t k)
{
    if (!zone1.zone.matcher.found || !zone2.zone.matcher.found)
        return -1;
    // A line across the digit itself is the worst; one across a neighbour
    // may end in it (a hair's curl, a crease's frayed edge) unseen.
    const auto damage = [k](const MatchedZone& zone) {
        const std::array<bool, 7>& crossed = zone.zone.matcher.crossed;
        if (crossed[k] || zone.strayInk[k])
            return 2;
        return zone.lineNear[k] || (k > 0 && crossed[k - 1]) || (k + 1 < 7 && crossed[k + 1]) ? 1 : 0;
    };
    const int damage1 = damage(zone1);
    const int damage2 = damage(zone2);
    return damage1 == damage2 ? -1 : damage1 < damage2 ? 0 : 1;
}

int cleanZone(const MatchedZone& zone1, const MatchedZone& zone2, std::size_t k)
{
    if (!zone1.zone.matcher.found || !zone2.zone.matcher.found
        || bestDigitOf(zone1.odds[k]) == bestDigitOf(zone2.odds[k]))
        return -1;
    return lessDamagedZone(zone1, zone2, k);
}

MatchedZone matchZone(const Image& source, const NoteFrame& frame, const NoteRegion& region,
                      std::optional<InkChannel> channel)
{
    MatchedZone work;
    work.ink = sampleInkField(source, frame, sampledNumberField(region), FieldPixelsPerMm, channel);
    const double pitch = DigitPitchMm * FieldPixelsPerMm;
    const Image ink = std::move(work.ink.ink);
    // Without hairs and creases: where a row is found with the lines left
    // on, the digits they cross are read from it; where none is, the row is
    // looked for in it.
    const Image lineFree = withoutThinLines(ink, LineWidths[1]);
    const Image edgeFree = withoutThinLines(ink, LineWidths[0]);
    bool strokesTaken = false; // the digits were found without stroke-wide lines
    for (const int lineWidth : LineWidths) {
        InkField cleaned{work.ink.channel, {},
                         lineWidth == LineWidths[0]   ? edgeFree
                         : lineWidth == LineWidths[1] ? lineFree
                                                      : withoutThinLines(ink, lineWidth),
                         work.ink.threshold, work.ink.thinThreshold, work.ink.separation};
        FieldReading reading
            = readNumberField(cleaned, DigitClassifier::builtin(), pitch, lineWidth == 0 ? &lineFree : nullptr);
        const bool found = reading.found;
        // Found only without the lines: the digits they crossed are marked so.
        if (found && lineWidth > 0)
            for (std::size_t k = 0; k < 7; ++k)
                reading.crossed[k] = inkLost(ink, cleaned.ink, reading.cells.cells[k]) >= LineTrace;
        if (found || lineWidth == 0) {
            // The second reader sees the field as the digits were read.
            work.ink.ink = reading.linesTaken ? lineFree : std::move(cleaned.ink);
            work.zone.matcher = std::move(reading);
            strokesTaken = lineWidth >= StrokeWideLine;
        }
        if (found)
            break;
    }
    if (work.zone.matcher.found) {
        const DigitRow digits = digitRowOf(work.ink.ink, work.zone.matcher.cells);
        work.strayInk = strayInk(work.ink.ink, work.zone.matcher.cells, digits);
        work.lineNear = linesNear(edgeFree, lineFree, work.zone.matcher.cells, digits, static_cast<int>(pitch / 2));
        work.letters = readZoneLetters(ink, lineFree, work.zone.matcher.cells);
    }
    for (std::size_t k = 0; k < 7; ++k) {
        work.odds[k] = work.zone.matcher.found ? oddsOfScores(work.zone.matcher.scores[k]) : evenOdds();
        // A figure that lost stroke-wide lines lost strokes of its own with
        // them: it tells which digit it is, never surely on its own.
        if (strokesTaken && work.zone.matcher.crossed[k])
            for (double& p : work.odds[k])
                p = (1 - StrokeLossDoubt) * p + StrokeLossDoubt / 10;
        // An 8 encloses two counters, which blur does not open at the thin
        // threshold: with fewer, it is a figure whose openings closed at
        // Otsu's threshold (a heavy 3, say); with two, it is no such figure.
        // Asked wherever the matcher has an 8 in mind, leading or not; two
        // counters only rule out the open figures where the 8 leads: a 3
        // and a 5 always, a 6 and a 9 only where the matcher is sure of the
        // 8 (AcceptOdds), for their hook or tail may all but close a second
        // counter, and a figure so closed is a close call between the two.
        const bool read = work.zone.matcher.found && work.zone.matcher.digits[k] != '*';
        if (read && (bestDigitOf(work.odds[k]) == 8 || work.odds[k][8] >= OpenDoubt)) {
            const bool twoCounters =
                countCounters(work.ink.levels, work.zone.matcher.cells.cells[k], work.ink.thinThreshold) >= 2;
            const bool eightLeads = bestDigitOf(work.odds[k]) == 8;
            const bool eightSure = work.odds[k][8] >= AcceptOdds;
            for (int d = 0; d < 10; ++d)
                if (twoCounters ? eightLeads && (d == 3 || d == 5 || (eightSure && closesInto(d, 8))) : d == 8)
                    work.odds[k] = withoutDigit(work.odds[k], d);
            work.zone.matcher.digits[k] = static_cast<char>('0' + bestDigitOf(work.odds[k]));
            work.countersSeen[k] = twoCounters && eightLeads;
        } else if (read && bestDigitOf(work.odds[k]) == 6) {
            // A 6 encloses a counter that a 5, its open figure, lacks.
            work.countersSeen[k]
                = countCounters(work.ink.levels, work.zone.matcher.cells.cells[k], work.ink.thinThreshold) >= 1;
        }
    }
    return work;
}

} // namespace kvindo
