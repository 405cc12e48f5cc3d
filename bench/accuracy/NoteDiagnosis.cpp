/*
 * Checks one scanned note by redoing the engine's steps and finding the first step that went
 * wrong. diagnoseNote makes a gray copy of the scan, locates the note, and reads the two mark
 * regions. When the marks settle the side and orientation, it cuts out both number zones, turns
 * them upright and passes each to traceZone and then judgeZone. Where the generator's truth is
 * known, it measures corner, scale and anchor errors against it. It then compares the engine's
 * result with the manifest row. Only for a failed note does it fill in the stage and a one-line
 * summary.
 */
#include "bench/accuracy/NoteDiagnosis.h"
#include "bench/accuracy/ZoneTrace.h"

#include "engine/GrayConversion.h"
#include "engine/MarkClassifier.h"
#include "engine/NoteZones.h"
#include "tools/notegen/NoteLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <sstream>

namespace kvindo::accuracy {
namespace {

namespace layout = notegen::layout;

// A corner more than this far from the truth, or a scale off by more than
// this share, puts a failure down to localisation: the zones are then cut
// out far enough off that the readers cannot be blamed.
constexpr double CornerToleranceMm = 1.5;
constexpr double ScaleToleranceShare = 0.03;


// Pixel distance between a found point and a true point; callers divide it by the true pixels per
// millimetre to get millimetres.
double distance(Point p, notegen::PointD q) { return std::hypot(p.x - q.x, p.y - q.y); }

} // namespace

ExpectedCodes expectedCodesOf(const notegen::ManifestRow& row) noexcept
{
    if (!row.front)
        return {};
    // The face value's 1-based place in layout::Denominations picks a pair of codes: odd for
    // region 1, even for region 2. With the value at index 2, pair is 3, so an upright front
    // expects {5, 0} and an upside-down front {0, 6}.
    const auto at = std::find(layout::Denominations.begin(), layout::Denominations.end(), row.denomination);
    const std::int32_t pair = static_cast<std::int32_t>(at - layout::Denominations.begin()) + 1;
    return row.upright ? ExpectedCodes{2 * pair - 1, 0} : ExpectedCodes{0, 2 * pair};
}

NoteDiagnosis diagnoseNote(const Image& scan, const notegen::ManifestRow& row,
                           const std::optional<notegen::NoteTruth>& truth, const AnalisysResult& result,
                           const ReferenceGlyphs& glyphs, const SingleDigitGlyphs& single,
                           DiagnosisImages* images)
{
    NoteDiagnosis d;
    const Image work = GrayCopy(scan);
    AnalisysResult located;
    d.geometry = LocateNote(work, located);
    const NoteGeometry& g = d.geometry;
    std::ostringstream summary;

    bool localisationOff = false;
    if (truth) {
        double worst = 0;
        for (int i = 0; i < 4; ++i)
            worst = std::max(worst, distance(g.Corners[i], truth->corners[i]) / truth->pixelsPerMm);
        d.cornerErrorMm = worst;
        // A ScaleX of 12.2 against a true 11.81 px/mm gives a share of about 0.033, which is past
        // ScaleToleranceShare, so the failure is put down to localisation.
        d.scaleErrorShare = g.ScaleX / truth->pixelsPerMm - 1;
        localisationOff = worst > CornerToleranceMm || std::abs(*d.scaleErrorShare) > ScaleToleranceShare;
    } else {
        // With no truth, only the found resolution can be judged: a 300-dpi scan located at 318
        // dpi counts as localisation off, while one located at 310 does not.
        localisationOff = std::abs(located.Resolution - row.dpi) > 15;
    }

    Image mark1 = cutRegion(work, g, MarkRegion1);
    Image mark2 = cutRegion(work, g, MarkRegion2);
    d.markCode1 = ClassifyMark(mark1);
    d.markCode2 = ClassifyMark(mark2);
    if (images) {
        images->mark1 = std::move(mark1);
        images->mark2 = std::move(mark2);
    }
    const MarkDecision decision = decideMark(d.markCode1, d.markCode2);

    // A back should read as the same seven '#' that the else branch gives when no mark is decided,
    // so an unread back compares equal.
    const std::string expectedNumber = row.front ? row.serial : "#######";
    if (decision.found) {
        const NoteRegion& region1 = decision.UpsideDown ? Zone1UpsideDown : Zone1Upright;
        const NoteRegion& region2 = decision.UpsideDown ? Zone2UpsideDown : Zone2Upright;
        Image zone1 = cutRegion(work, g, region1);
        Image zone2 = cutRegion(work, g, region2);
        // The upside-down regions are turned half a circle so the zone readers always get the
        // digits upright, as the engine's readers get them.
        if (decision.UpsideDown) {
            turnHalfCircle(zone1);
            turnHalfCircle(zone2);
        }
        if (images) {
            // Copied, not moved, because the zone images are moved into traceZone on the next
            // lines.
            images->zone1 = zone1;
            images->zone2 = zone2;
        }
        // Zone 1 gets 0 for both geometry values; only zone 2 passes the pitch and cell width
        // derived from the located geometry.
        d.zone1 = traceZone(std::move(zone1), zone::ZoneKind::Zone1, 0, 0, expectedNumber, glyphs, single);
        d.zone2 = traceZone(std::move(zone2), zone::ZoneKind::Zone2, zone2Pitch(g), zone2CellWidth(g),
                            expectedNumber, glyphs, single);
        if (truth) {
            const auto anchorError = [&](const NoteRegion& r) {
                return distance(NotePoint(g, r.x, r.y), truth->imagePoint(r.x, r.y)) / truth->pixelsPerMm;
            };
            d.zone1.anchorErrorMm = anchorError(region1);
            d.zone2.anchorErrorMm = anchorError(region2);
        }
        judgeZone(d.zone1, zone::ZoneKind::Zone1, expectedNumber, g.ScaleX, g.ScaleY);
        judgeZone(d.zone2, zone::ZoneKind::Zone2, expectedNumber, g.ScaleX, g.ScaleY);
    } else {
        d.zone1.text = d.zone2.text = "#######";
    }
    // No decided mark counts as denomination -1 and not upside down, so that case can still agree
    // with an engine result that found no note.
    d.traceAgrees = located.Resolution == result.Resolution && d.zone1.text == result.Zone1Number
        && d.zone2.text == result.Zone2Number
        && (decision.found ? decision.Denomination : -1) == result.Denomination
        && (decision.found && decision.UpsideDown ? 1 : 0) == result.UpsideDown;

    const std::int32_t expectedDenomination = row.front ? row.denomination : -1;
    const int expectedUpsideDown = row.front && !row.upright ? 1 : 0;
    const bool markWrong = result.Denomination != expectedDenomination || result.UpsideDown != expectedUpsideDown;
    const bool zonesWrong = result.Zone1Number != expectedNumber || result.Zone2Number != expectedNumber;
    // A right result returns with stage None and an empty summary; the measured errors and traces
    // stay in d for whoever looks.
    if (!markWrong && !zonesWrong)
        return d;

    // cornerErrorMm and scaleErrorShare are set together, and only when the truth is given, so the
    // scale can be printed whenever the corner error is there.
    if (d.cornerErrorMm)
        summary << "corners off by up to " << fixed(*d.cornerErrorMm, 2) << " mm, scale "
                << fixed(100 * *d.scaleErrorShare, 2) << " %; ";
    summary << "resolution " << located.Resolution << " (scan " << row.dpi << "); ";
    // Stages are blamed in pipeline order: a bad localisation explains everything after it, and
    // wrong marks explain wrong zones, so the zones' own stages are used only when both came
    // before them right.
    if (localisationOff) {
        d.stage = FailureStage::Localisation;
    } else if (markWrong) {
        d.stage = FailureStage::MarkCodes;
    } else {
        // The earlier of the two zones' failing steps.
        for (const FailureStage stage : {d.zone1.stage, d.zone2.stage})
            if (stage != FailureStage::None && (d.stage == FailureStage::None || stage < d.stage))
                d.stage = stage;
    }
    const ExpectedCodes expected = expectedCodesOf(row);
    summary << "mark codes " << d.markCode1 << ", " << d.markCode2 << " (expected " << expected.code1 << ", "
            << expected.code2 << ")";
    for (const auto* z : {&d.zone1, &d.zone2}) {
        if (z->stage == FailureStage::None)
            continue;
        summary << "; zone " << (z == &d.zone1 ? 1 : 2) << ": " << stageName(z->stage);
        if (z->anchorErrorMm)
            summary << ", anchor " << fixed(*z->anchorErrorMm, 2) << " mm off";
        summary << ", " << z->finding;
    }
    // The summary says so when the replay disagrees, because then its stage findings may not
    // describe what the engine itself did.
    if (!d.traceAgrees)
        summary << "; the replay read " << d.zone1.text << " / " << d.zone2.text << ", not the engine's";
    d.summary = summary.str();
    return d;
}

} // namespace kvindo::accuracy
