#include "engine/RefinedReading.h"

#include "engine/DigitDecision.h"
#include "engine/MarkClassifier.h"
#include "engine/NoteFinder.h"
#include "engine/NoteRelocator.h"
#include "engine/NoteZones.h"
#include "engine/ZoneMatch.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kvindo {

namespace {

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
// digit (the other zone settled it); where the other zone decided it
// against this one's digit, damaged there, '*'; otherwise what the zone's
// readers say. `own` is the zone's index (0 or 1) in `trusted`.
void decideZone(MatchedZone& work, const std::optional<std::string>& second, const RefinedReading& reading,
                const std::array<int, 7>& trusted, int own)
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
        else if (serialDigit != '*' && d.digit != serialDigit && trusted[k] == 1 - own)
            d = {};
        work.zone.number += d.digit;
        work.zone.confidence[k] = d.confidence;
    }
}

// The channel where a field's levels separate best may be the one where a
// stain's rim stands out over faded ink, hiding the digits: the field is
// matched in each other channel until its number shows.
void matchInOtherChannels(MatchedZone& zone, const Image& source, const NoteFrame& frame, const NoteRegion& region)
{
    for (const InkChannel channel : {InkChannel::Red, InkChannel::Green, InkChannel::Blue, InkChannel::Gray}) {
        if (channel == zone.ink.channel)
            continue;
        MatchedZone again = matchZone(source, frame, region, channel);
        if (again.zone.matcher.found) {
            zone = std::move(again);
            return;
        }
    }
}

// The series from both zones' letters, letter by letter, and each zone's
// own; the second reader, when given and available, asked about the letters
// of both zones where the matcher leaves a letter unsure.
void readSeries(RefinedReading& reading, MatchedZone& zone1, MatchedZone& zone2, const FieldOpinion* opinion)
{
    // The second reader's letters for each place, one per zone it read as
    // two letters; and each zone's own.
    std::array<std::vector<int>, 2> votes{};
    std::array<std::array<std::vector<int>, 2>, 2> zoneVotes{};
    const auto decideAll = [&] {
        std::array<LetterDecision, 2> letters{};
        double least = 1;
        for (std::size_t k = 0; k < 2; ++k) {
            letters[k] = decideLetter(zone1.letters[k], zone2.letters[k], votes[k]);
            least = std::min(least, letters[k].letter < 0 ? 0.0 : letters[k].confidence);
        }
        reading.series = seriesText(letters);
        reading.seriesConfidence = least;
    };
    decideAll();
    if (reading.series.find('*') != std::string::npos && opinion != nullptr && opinion->available()) {
        for (std::size_t z = 0; z < 2; ++z) {
            const MatchedZone& zone = z == 0 ? zone1 : zone2;
            if (!zone.zone.matcher.found || !zone.zone.matcher.cells.lettersFound)
                continue;
            const std::optional<SeriesText> text = opinion->readSeries(seriesOpinionField(zone));
            if (!text || text->letters.size() != 2)
                continue;
            for (std::size_t k = 0; k < 2; ++k) {
                votes[k].push_back(text->letters[k]);
                zoneVotes[z][k].push_back(text->letters[k]);
            }
        }
        decideAll();
    }
    for (std::size_t z = 0; z < 2; ++z) {
        MatchedZone& zone = z == 0 ? zone1 : zone2;
        if (!zone.zone.matcher.found)
            continue;
        std::array<LetterDecision, 2> own{};
        for (std::size_t k = 0; k < 2; ++k) {
            own[k] = decideLetter(zone.letters[k], {}, zoneVotes[z][k]);
            zone.zone.seriesConfidence[k] = own[k].confidence;
        }
        zone.zone.series = seriesText(own);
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
    MatchedZone zone1 = matchZone(source, placement.frame, Zone1Upright);
    MatchedZone zone2 = matchZone(source, placement.frame, Zone2Upright);
    // Where one zone's number shows and the other's does not, the other may
    // be hidden in its channel (see matchInOtherChannels).
    if (!zone1.zone.matcher.found && zone2.zone.matcher.found)
        matchInOtherChannels(zone1, source, placement.frame, Zone1Upright);
    else if (!zone2.zone.matcher.found && zone1.zone.matcher.found)
        matchInOtherChannels(zone2, source, placement.frame, Zone2Upright);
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
    // The zone whose doubts alone count at a place: one that settles a
    // closed figure the other is unsure of, or the less damaged one where
    // a line crossed the other's digit or its neighbour; -1 for both.
    std::array<int, 7> trusted{};
    // Where each zone is sure of a different digit and neither is less
    // damaged there (lessDamagedZone), neither is taken.
    std::array<bool, 7> conflict{};
    bool sure = true;
    for (std::size_t k = 0; k < 7; ++k) {
        combined[k] = combineCorrelated(zone1.odds[k], zone2.odds[k]);
        trusted[k] = settlingZone(zoneDigit(zone1, k), zoneDigit(zone2, k));
        if (const int clean = cleanZone(zone1, zone2, k); clean >= 0) {
            // A line crossed the other zone's digit, or one beside it: this
            // zone decides it.
            trusted[k] = clean;
            combined[k] = (clean == 0 ? zone1 : zone2).odds[k];
        }
        conflict[k] = trusted[k] < 0 && sureApart(zoneDigit(zone1, k), zoneDigit(zone2, k));
        if (trusted[k] < 0)
            trusted[k] = lessDamagedZone(zone1, zone2, k);
        if (trusted[k] >= 0)
            readings[k].push_back((trusted[k] == 0 ? zone1 : zone2).odds[k]);
        else
            for (const MatchedZone* zone : {&zone1, &zone2})
                if (zone->zone.matcher.found)
                    readings[k].push_back(zone->odds[k]);
        const DigitDecision alone = conflict[k] ? DigitDecision{} : decideDigit(combined[k], {}, readings[k]);
        reading.matcherSerial += alone.digit;
        // The second reader is asked wherever the matcher alone gives '*'.
        sure = sure && alone.digit != '*';
        if (zone1.zone.matcher.found && zone2.zone.matcher.found
            && zone1.zone.matcher.digits[k] != zone2.zone.matcher.digits[k])
            sure = false;
    }

    if (!sure && opinion != nullptr && opinion->available()) {
        reading.opinionConsulted = true;
        for (MatchedZone* zone : {&zone1, &zone2})
            if (zone->zone.matcher.found)
                zone->zone.opinion = opinion->readDigits(opinionField(*zone));
    }

    const std::optional<std::string> second1 = opinionDigits(zone1.zone.opinion, zone1.odds);
    const std::optional<std::string> second2 = opinionDigits(zone2.zone.opinion, zone2.odds);
    double least = 1;
    for (std::size_t k = 0; k < 7; ++k) {
        // The second reader's reading of the zone not trusted at the place
        // counts only where it agrees with the matcher.
        std::vector<int> votes;
        for (std::size_t z = 0; z < 2; ++z) {
            const std::optional<std::string>& second = z == 0 ? second1 : second2;
            const int vote = second ? (*second)[k] - '0' : -1;
            if (second && (trusted[k] < 0 || trusted[k] == static_cast<int>(z) || vote == bestDigitOf(combined[k])))
                votes.push_back(vote);
        }
        const DigitDecision d = conflict[k] ? DigitDecision{} : decideDigit(combined[k], votes, readings[k]);
        reading.serial += d.digit;
        reading.digitConfidence[k] = d.confidence;
        least = std::min(least, d.digit == '*' ? 0.0 : d.confidence);
    }
    reading.serialConfidence = least;
    readSeries(reading, zone1, zone2, opinion);
    reading.opinionChanged = reading.opinionConsulted && reading.serial != reading.matcherSerial;
    decideZone(zone1, second1, reading, trusted, 0);
    decideZone(zone2, second2, reading, trusted, 1);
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
                          const FieldOpinion* opinion, const std::vector<NoteFrame>* wholeNotes,
                          const FoundNoteReader& readFound)
{
    if (std::optional<RefinedReading> reading = readWhereFaithfulPut(source, geometry, faithful, opinion))
        return std::move(*reading);
    const auto readAt = [&](const NoteFrame& frame) {
        return readFound ? readFound(frame) : readFoundNote(source, frame, opinion);
    };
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

} // namespace kvindo
