#include "engine/RefinedReading.h"

#include "engine/AnalyzeNote.h"
#include "engine/DigitDecision.h"
#include "engine/EngineError.h"
#include "engine/GlyphCounters.h"
#include "engine/MarkClassifier.h"
#include "engine/NoteFinder.h"
#include "engine/NoteRelocator.h"
#include "engine/NoteZones.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kvindo {

namespace {

// The digits' pitch on the note.
constexpr double DigitPitchMm = 2.712;

// A number field is sampled this much beyond its nominal region on every
// side, so that a localisation a little off still holds the whole number.
constexpr double FieldMarginMm = 2.0;

// How much a found note without a front read is lengthened, once and
// twice, to look for it again ...
constexpr double LengtheningMm = 3.0;
// ... and enlarged about its centre by this share, once and twice.
constexpr double EnlargementShare = 0.025;
// A front read this surely from one of those tries ends them.
constexpr double SureEnough = 0.99;

// The digits only, with a little paper around, for the second reader:
// binarised at the field's thin threshold, which keeps a heavy face's
// narrow openings open (a 3 whose openings close reads as an 8 to any
// reader).
Image digitsOnly(const InkField& field, const DigitCells& cells)
{
    const int pad = 8;
    const int left = std::max(0, cells.cells[0].left - pad);
    const int right = std::min(field.levels.width(), cells.cells[6].right + pad);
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
            ink[x] = level[x] < field.thinThreshold ? 0 : 255;
    }
    return out;
}

struct ZoneWork {
    RefinedZone zone;
    InkField ink;
    std::array<DigitOdds, 7> odds{};
    std::array<bool, 7> countersSeen{}; // a closed figure's counters, seen at the thin threshold
};

ZoneDigit zoneDigit(const ZoneWork& work, std::size_t k)
{
    return {work.zone.matcher.found, work.odds[k], work.countersSeen[k]};
}

ZoneWork readZone(const Image& source, const NoteFrame& frame, const NoteRegion& region)
{
    ZoneWork work;
    work.ink = sampleInkField(source, frame, sampledNumberField(region));
    work.zone.matcher = readNumberField(work.ink, DigitClassifier::builtin(), DigitPitchMm * FieldPixelsPerMm);
    for (std::size_t k = 0; k < 7; ++k) {
        work.odds[k] = work.zone.matcher.found ? oddsOfScores(work.zone.matcher.scores[k]) : evenOdds();
        // An 8 encloses two counters, which blur does not open at the thin
        // threshold: with fewer, it is a figure whose openings closed at
        // Otsu's threshold (a heavy 3, say); with two, it is no such figure.
        // Asked wherever the matcher has an 8 in mind, leading or not; two
        // counters only rule out the open figures where the 8 leads (a
        // 6's hook may all but close a second one).
        if (work.zone.matcher.found && (bestDigitOf(work.odds[k]) == 8 || work.odds[k][8] >= OpenDoubt)) {
            const bool twoCounters =
                countCounters(work.ink.levels, work.zone.matcher.cells.cells[k], work.ink.thinThreshold) >= 2;
            const bool eightLeads = bestDigitOf(work.odds[k]) == 8;
            for (int d = 0; d < 10; ++d)
                if (twoCounters ? eightLeads && closesInto(d, 8) : d == 8)
                    work.odds[k] = withoutDigit(work.odds[k], d);
            work.zone.matcher.digits[k] = static_cast<char>('0' + bestDigitOf(work.odds[k]));
            work.countersSeen[k] = twoCounters && eightLeads;
        } else if (work.zone.matcher.found && bestDigitOf(work.odds[k]) == 6) {
            // A 6 encloses a counter that a 5, its open figure, lacks.
            work.countersSeen[k]
                = countCounters(work.ink.levels, work.zone.matcher.cells.cells[k], work.ink.thinThreshold) >= 1;
        }
    }
    return work;
}

// The second reader's digit for each place of a field: its reading when it
// read exactly seven digits; when it read eight (a figure read as two), the
// seven left by dropping the one digit whose loss best fits the matcher's
// odds; nothing otherwise.
std::optional<std::string> opinionDigits(const std::optional<FieldText>& text, const std::array<DigitOdds, 7>& odds)
{
    if (!text)
        return std::nullopt;
    const std::string& digits = text->digits;
    if (digits.size() == 7)
        return digits;
    if (digits.size() != 8)
        return std::nullopt;
    std::string best;
    double bestFit = -1;
    for (std::size_t drop = 0; drop < digits.size(); ++drop) {
        std::string candidate = digits;
        candidate.erase(drop, 1);
        double fit = 0;
        for (std::size_t k = 0; k < 7; ++k)
            fit += odds[k][static_cast<std::size_t>(candidate[k] - '0')];
        if (fit > bestFit) {
            bestFit = fit;
            best = candidate;
        }
    }
    return best;
}

// A zone's own digits: where the serial's digit is decided and one of the
// zone's readers (the matcher or the second reader) read it there, that
// digit (the other zone settled it); otherwise what the zone's readers say.
void decideZone(ZoneWork& work, const std::optional<std::string>& second, const RefinedReading& reading)
{
    if (!work.zone.matcher.found && !second)
        return;
    for (std::size_t k = 0; k < 7; ++k) {
        std::vector<int> votes;
        if (second)
            votes.push_back((*second)[k] - '0');
        DigitDecision d = decideDigit(work.odds[k], votes, {work.odds[k]});
        const char serialDigit = reading.serial[k];
        const bool zoneSaw = (work.zone.matcher.found && work.zone.matcher.digits[k] == serialDigit)
            || (second && (*second)[k] == serialDigit);
        if (serialDigit != '*' && d.digit != serialDigit && zoneSaw)
            d = {serialDigit, reading.digitConfidence[k]};
        work.zone.number += d.digit;
        work.zone.confidence[k] = d.confidence;
    }
}

} // namespace

NoteRegion sampledNumberField(const NoteRegion& zone)
{
    return {zone.x - FieldMarginMm, zone.y - FieldMarginMm, zone.w + 2 * FieldMarginMm, zone.h + 2 * FieldMarginMm};
}

std::optional<FrontPlacement> placeByMark(const Image& source, const NoteFrame& frame)
{
    const double scale = std::hypot(frame.alongMm.x, frame.alongMm.y);
    if (!(scale > 0.5 && scale < 100))
        return std::nullopt;
    const std::int32_t code1 = ClassifyMark(sampleField(source, frame, MarkRegion1, scale));
    const std::int32_t code2 = ClassifyMark(sampleField(source, frame, MarkRegion2, scale));
    const MarkDecision decision = decideMark(code1, code2);
    if (!decision.found)
        return std::nullopt;
    return FrontPlacement{decision.UpsideDown ? frame.turned() : frame, decision.Denomination};
}

RefinedReading readFrontRefined(const Image& source, const FrontPlacement& placement, const FieldOpinion* opinion)
{
    RefinedReading reading;
    reading.denomination = placement.denomination;
    reading.placement = placement.frame;
    // Read upright, the note's top-to-bottom direction points up the scan
    // when it lies upside down, whichever corner the frame started from.
    reading.upsideDown = placement.frame.acrossMm.y < 0 ? 1 : 0;
    reading.resolution
        = ResolutionFromWidth(std::hypot(placement.frame.alongMm.x, placement.frame.alongMm.y) * NominalNoteLengthMm);
    ZoneWork zone1 = readZone(source, placement.frame, Zone1Upright);
    ZoneWork zone2 = readZone(source, placement.frame, Zone2Upright);
    // A number in neither field: not a front after all (a back whose
    // pattern passed for a mark).
    reading.front = zone1.zone.matcher.found || zone2.zone.matcher.found;
    if (!reading.front) {
        reading.zone1 = std::move(zone1.zone);
        reading.zone2 = std::move(zone2.zone);
        return reading;
    }

    std::array<DigitOdds, 7> combined{};
    std::array<std::vector<DigitOdds>, 7> readings{};
    // Where one zone settles a closed figure and the other is unsure of
    // it (damaged there), the closing doubt is the settling zone's alone.
    std::array<int, 7> settling{};
    bool sure = true;
    for (std::size_t k = 0; k < 7; ++k) {
        combined[k] = combineCorrelated(zone1.odds[k], zone2.odds[k]);
        settling[k] = settlingZone(zoneDigit(zone1, k), zoneDigit(zone2, k));
        if (settling[k] >= 0)
            readings[k].push_back((settling[k] == 0 ? zone1 : zone2).odds[k]);
        else
            for (const ZoneWork* zone : {&zone1, &zone2})
                if (zone->zone.matcher.found)
                    readings[k].push_back(zone->odds[k]);
        const DigitDecision alone = decideDigit(combined[k], {}, readings[k]);
        reading.matcherSerial += alone.digit;
        // The second reader is asked wherever the matcher alone gives '*'.
        sure = sure && alone.digit != '*';
        if (zone1.zone.matcher.found && zone2.zone.matcher.found
            && zone1.zone.matcher.digits[k] != zone2.zone.matcher.digits[k])
            sure = false;
    }

    if (!sure && opinion != nullptr && opinion->available()) {
        reading.opinionConsulted = true;
        for (ZoneWork* zone : {&zone1, &zone2})
            if (zone->zone.matcher.found)
                zone->zone.opinion = opinion->readDigits(digitsOnly(zone->ink, zone->zone.matcher.cells));
    }

    const std::optional<std::string> second1 = opinionDigits(zone1.zone.opinion, zone1.odds);
    const std::optional<std::string> second2 = opinionDigits(zone2.zone.opinion, zone2.odds);
    double least = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        // The second reader's reading of a zone damaged at the place counts
        // only where it agrees with the zone that decides it.
        std::vector<int> votes;
        for (std::size_t z = 0; z < 2; ++z) {
            const std::optional<std::string>& second = z == 0 ? second1 : second2;
            const int vote = second ? (*second)[k] - '0' : -1;
            if (second && (settling[k] < 0 || settling[k] == static_cast<int>(z) || vote == bestDigitOf(combined[k])))
                votes.push_back(vote);
        }
        const DigitDecision d = decideDigit(combined[k], votes, readings[k]);
        reading.serial += d.digit;
        reading.digitConfidence[k] = d.confidence;
        least = std::min(least, d.digit == '*' ? 0.0 : d.confidence);
    }
    reading.serialConfidence = least;
    reading.opinionChanged = reading.opinionConsulted && reading.serial != reading.matcherSerial;
    decideZone(zone1, second1, reading);
    decideZone(zone2, second2, reading);
    reading.zone1 = std::move(zone1.zone);
    reading.zone2 = std::move(zone2.zone);
    return reading;
}

std::optional<RefinedReading> readFoundNote(const Image& source, const NoteFrame& frame, const FieldOpinion* opinion)
{
    const auto readAt = [&](const NoteFrame& at) -> std::optional<RefinedReading> {
        const std::optional<FrontPlacement> placement = placeByMark(source, at);
        if (!placement)
            return std::nullopt;
        RefinedReading reading = readFrontRefined(source, *placement, opinion);
        reading.relocated = true;
        return reading;
    };
    std::optional<RefinedReading> best = readAt(frame);
    if (best && best->front)
        return best;
    // A note found by its print alone may come out short by the blank paper
    // at one of its ends, or a little small all round, which puts its mark
    // and fields out of place: the frame is tried lengthened at either end
    // and enlarged about its centre, and the surest front read is taken.
    std::vector<NoteFrame> tries;
    for (const double mm : {LengtheningMm, 2 * LengtheningMm})
        for (const bool atStart : {true, false}) {
            const double scale = (NominalNoteLengthMm + mm) / NominalNoteLengthMm;
            tries.push_back({atStart ? frame.at(-mm, 0) : frame.origin,
                             {frame.alongMm.x * scale, frame.alongMm.y * scale}, frame.acrossMm});
        }
    for (const double scale : {1 + EnlargementShare, 1 + 2 * EnlargementShare}) {
        const Vec2 centre = frame.centre();
        const NoteFrame larger{{}, {frame.alongMm.x * scale, frame.alongMm.y * scale},
                               {frame.acrossMm.x * scale, frame.acrossMm.y * scale}};
        const Vec2 offset = larger.at(NominalNoteLengthMm / 2, NominalNoteBreadthMm / 2);
        tries.push_back({{centre.x - offset.x, centre.y - offset.y}, larger.alongMm, larger.acrossMm});
    }
    for (const NoteFrame& at : tries) {
        std::optional<RefinedReading> reading = readAt(at);
        if (!reading)
            continue;
        const bool better = !best || (reading->front && (!best->front || reading->serialConfidence > best->serialConfidence));
        if (better)
            best = std::move(reading);
        if (best->front && best->serialConfidence >= SureEnough)
            break;
    }
    return best;
}

std::optional<RefinedReading> readWhereFaithfulPut(const Image& source, const NoteGeometry& geometry,
                                                   const AnalisysResult* faithful, const FieldOpinion* opinion)
{
    if (faithful == nullptr || !plausibleGeometry(geometry))
        return std::nullopt;
    NoteFrame frame = frameOfGeometry(geometry);
    if (faithful->UpsideDown != 0)
        frame = frame.turned();
    RefinedReading reading = readFrontRefined(source, FrontPlacement{frame, faithful->Denomination}, opinion);
    if (!reading.front)
        return std::nullopt;
    return reading;
}

RefinedReading refineNote(const Image& source, const NoteGeometry& geometry, const AnalisysResult* faithful,
                          const FieldOpinion* opinion, const std::vector<NoteFrame>* wholeNotes)
{
    if (std::optional<RefinedReading> reading = readWhereFaithfulPut(source, geometry, faithful, opinion))
        return std::move(*reading);
    const auto readAt = [&](const NoteFrame& frame) { return readFoundNote(source, frame, opinion); };
    // The largest light region serves on the black glass; on a lid's backing
    // the notes are found by what sets them apart from it.
    if (const std::optional<NoteFrame> frame = locateLightRectangle(source))
        if (std::optional<RefinedReading> reading = readAt(*frame))
            if (reading->front)
                return std::move(*reading);
    const std::vector<NoteFrame> found = wholeNotes != nullptr ? std::vector<NoteFrame>{} : findNotes(source);
    for (const NoteFrame& frame : wholeNotes != nullptr ? *wholeNotes : found)
        if (std::optional<RefinedReading> reading = readAt(frame))
            return std::move(*reading);
    return {};
}


void analyzeWithRefinement(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                           const std::function<void(const NoteGeometry&, const AnalisysResult*)>& refine,
                           std::string& faithfulError)
{
    faithfulError.clear();
    bool refined = false;
    // The refined reading runs inside the zone-reading stage, where Source
    // still holds the scan (display mode overwrites it afterwards).
    try {
        AnalyzeNote(Source, DisplayMode, Statistics, Analysis,
                    [&](const GrayView& work, const NoteGeometry& geometry, bool display, AnalisysResult& analysis,
                        ZoneOutlines* outlines) {
                        const bool found = ReadNoteZones(work, geometry, display, analysis, outlines);
                        refine(geometry, found ? &analysis : nullptr);
                        refined = true;
                        return found;
                    });
    } catch (const EngineError& e) {
        // The faithful stages gave up on this scan (a localisation through
        // a single column, say); it reads as a scan without a note there,
        // and the refined reading finds the note itself.
        Analysis.Zone1Number = "#######";
        Analysis.Zone2Number = "#######";
        Analysis.Denomination = -1;
        Analysis.UpsideDown = 0;
        if (!refined)
            refine(NoteGeometry{}, nullptr);
        faithfulError = e.what();
    }
}

void AnalyzeNoteRefined(Image& Source, bool DisplayMode, StatisticsList* Statistics, AnalisysResult& Analysis,
                        RefinedReading& Refined, const FieldOpinion* opinion)
{
    Refined = RefinedReading{};
    std::string faithfulError;
    analyzeWithRefinement(
        Source, DisplayMode, Statistics, Analysis,
        [&](const NoteGeometry& geometry, const AnalisysResult* faithful) {
            Refined = refineNote(Source, geometry, faithful, opinion);
        },
        faithfulError);
    Refined.faithfulError = std::move(faithfulError);
}

} // namespace kvindo
