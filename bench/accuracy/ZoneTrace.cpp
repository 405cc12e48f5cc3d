#include "bench/accuracy/ZoneTrace.h"

#include "engine/StretchContrast.h"
#include "tools/notegen/NoteLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <sstream>

namespace kvindo::accuracy {
namespace {

namespace layout = notegen::layout;

// A band outside these shares of the characters' height is not the text.
constexpr double BandLowShare = 0.8;
constexpr double BandHighShare = 1.4;


char characterOf(const DigitMatch& match) { return match.Index > 9 ? '*' : static_cast<char>('0' + match.Index); }

} // namespace

SingleDigitGlyphs::SingleDigitGlyphs(const ReferenceGlyphs& glyphs)
{
    for (std::size_t d = 0; d < glyphs.Digits.size(); ++d) {
        ReferenceGlyphs single = glyphs;
        for (std::size_t other = 0; other < single.Digits.size(); ++other)
            if (other != d)
                std::fill(single.Digits[other].Classes.begin(), single.Digits[other].Classes.end(), NeitherPixel);
        m_single.push_back(std::move(single));
    }
}

double SingleDigitGlyphs::scoreOf(const Image& cell, int digit) const
{
    return MatchDigit(m_single.at(static_cast<std::size_t>(digit)), cell).Score;
}

const char* stageName(FailureStage stage) noexcept
{
    switch (stage) {
    case FailureStage::None: return "none";
    case FailureStage::EngineError: return "engine error";
    case FailureStage::Localisation: return "localisation";
    case FailureStage::MarkCodes: return "mark codes";
    case FailureStage::TextBand: return "text band";
    case FailureStage::CellCount: return "cells";
    case FailureStage::SeriesGap: return "series gap";
    case FailureStage::Placement: return "zone 2 placement";
    case FailureStage::GlyphScores: return "glyph scores";
    }
    return "?";
}

// The zone readers' steps, as ReadZone1Number and ReadZone2Number run them,
// with everything they find kept, and the score the expected digit gets in
// each cell read (over the same variants).
ZoneTrace traceZone(Image zoneImage, zone::ZoneKind kind, Real pitch, Real cellWidth, const std::string& expected,
                    const ReferenceGlyphs& glyphs, const SingleDigitGlyphs& single)
{
    using namespace zone;
    ZoneTrace trace;
    trace.zoneHeight = zoneImage.height();
    stretchThirds(zoneImage);
    const GrayPlane plane = grayPlaneOf(zoneImage);
    const std::int32_t scanWidth = scanWidthOf(plane.Width, kind);
    trace.band = findTextBand(rowProfileOf(plane, scanWidth), kind);
    const CellScan scan = findCharCells(columnProfileOf(plane, scanWidth, trace.band), kind);
    trace.cells = scan.Cells;
    trace.first = seriesGapFirst(scan.Cells);
    // Zone 2 reads its cells from the left three quarters only; the figures
    // beyond are found here, to see what the placed cells hold.
    trace.fullWidthCells = kind == ZoneKind::Zone1
        ? scan.Cells
        : findCharCells(columnProfileOf(plane, plane.Width, trace.band), ZoneKind::Zone1).Cells;

    std::span<const CellVariant> variants(CellVariants.data(), 1);
    if (kind == ZoneKind::Zone1) {
        trace.readCells.assign(scan.Cells.begin() + (trace.first - 1), scan.Cells.end());
    } else {
        variants = CellVariants;
        const CharCell first = scan.Cells.empty() ? scan.LastRun : scan.Cells[trace.first - 1];
        const auto placed = placeZone2Cells(first, pitch, cellWidth);
        trace.readCells.assign(placed.begin(), placed.end());
    }
    // The text keeps the last seven characters, so the expected digits line
    // up with the last seven cells.
    const std::size_t offset = trace.readCells.size() > 7 ? trace.readCells.size() - 7 : 0;
    const bool aligned = trace.readCells.size() >= 7 && expected.size() == 7;
    std::string text;
    for (std::size_t m = 0; m < trace.readCells.size(); ++m) {
        DigitMatch best{-1, -1.0};
        double wanted = -1.0;
        const bool scored = aligned && m >= offset && expected[m - offset] >= '0' && expected[m - offset] <= '9';
        for (const CellVariant& variant : variants) {
            Image image = cellImageOf(plane, trace.band, trace.readCells[m], variant);
            if (!image.empty())
                StretchContrast(image, 2, Rect{0, 0, image.width() - 1, image.height() - 1}, 30, 50);
            const DigitMatch match = MatchDigit(glyphs, image);
            if (match.Score > best.Score)
                best = match;
            if (scored)
                wanted = std::max(wanted, single.scoreOf(image, expected[m - offset] - '0'));
        }
        trace.matches.push_back(best);
        if (scored)
            trace.wantedScores.push_back(wanted);
        text += characterOf(best);
    }
    trace.text = keepSevenCharacters(text);
    return trace;
}

void judgeZone(ZoneTrace& trace, zone::ZoneKind kind, const std::string& expected, double scaleX, double scaleY)
{
    using zone::ZoneKind;
    if (trace.text == expected)
        return;
    const bool zone1 = kind == ZoneKind::Zone1;
    const std::int32_t bandRows = trace.band.Bottom - trace.band.Top + 1;
    const double characterRows = layout::CharHeight * scaleY;
    std::ostringstream finding;
    finding << "band " << trace.band.Top << ".." << trace.band.Bottom << " (" << bandRows << " rows, characters "
            << fixed(characterRows, 0) << ", zone " << trace.zoneHeight << "), " << trace.cells.size()
            << " cells, first read " << trace.first;
    const auto judged = [&](FailureStage stage) {
        trace.stage = stage;
        trace.finding = finding.str();
    };
    if (bandRows < BandLowShare * characterRows || bandRows > BandHighShare * characterRows)
        return judged(FailureStage::TextBand);

    // Cells the scan should keep: the two letters and every digit whose
    // slot ends inside the scanned width; zone 2 may also keep the figure
    // its scan cuts through.
    const layout::SerialLine& line = zone1 ? layout::Zone1Line : layout::Zone2Line;
    const layout::RectMm& zoneRect = zone1 ? layout::Zone1Upright : layout::Zone2Upright;
    const double scannedMm = zone1 ? zoneRect.w : zoneRect.w * 3 / 4;
    int wantedCells = 2;
    for (int k = 0; k < 7; ++k)
        if (line.digitLeft - zoneRect.x + k * line.digitPitch + layout::DigitSlot < scannedMm)
            ++wantedCells;
    const int cellCount = static_cast<int>(trace.cells.size());
    if (cellCount < wantedCells || cellCount > wantedCells + (zone1 ? 0 : 1)) {
        finding << ", " << wantedCells << " wanted";
        return judged(FailureStage::CellCount);
    }
    if (trace.first != 3) {
        std::ostringstream spacings;
        for (std::size_t k = 1; k < trace.cells.size(); ++k)
            spacings << (k > 1 ? "," : "") << trace.cells[k].Left - trace.cells[k - 1].Left;
        finding << ", spacings " << spacings.str();
        return judged(FailureStage::SeriesGap);
    }
    // Cells of an odd width hold a split or merged figure even when their
    // count comes out right: every cell zone 1 reads, and the cell from
    // which zone 2 places the others.
    const double digitCellPx = layout::DigitInkWidth * scaleX + 2;
    const std::size_t scannedDigits = zone1 ? trace.readCells.size() : 1;
    for (std::size_t k = 0; k < scannedDigits; ++k) {
        const zone::CharCell& cell = trace.cells[static_cast<std::size_t>(trace.first) - 1 + k];
        const double width = cell.Right - cell.Left + 1;
        if (width > 1.6 * digitCellPx || width < 0.4 * digitCellPx) {
            finding << ", digit cell " << k + 1 << " is " << width << " px wide (a digit about "
                    << fixed(digitCellPx, 0) << ")";
            return judged(FailureStage::CellCount);
        }
    }
    // A placed cell of zone 2 should hold the whole figure: a figure whose
    // dark run reaches past the cell by more than the column a shifted
    // variant recovers, and by a tenth of its width, has been cut. Where the
    // whole-width scan found the letters and all seven figures, a misread
    // digit in such a cell puts the failure down to the placement.
    std::vector<std::int32_t> cuts(trace.readCells.size(), -1);
    if (kind == ZoneKind::Zone2) {
        // The pitch is a whole number of pixels: its rounding adds up over
        // the six placed cells.
        const double truePitch = line.digitPitch * scaleX;
        const double pitch = std::nearbyint(truePitch);
        finding << ", pitch " << pitch << " px for " << fixed(truePitch, 2) << " (digit 7 "
                << fixed(6 * (pitch - truePitch), 1) << " px off)";
    }
    if (kind == ZoneKind::Zone2 && trace.fullWidthCells.size() == 9) {
        for (std::size_t k = 0; k < trace.readCells.size() && k < 7; ++k) {
            const zone::CharCell& placed = trace.readCells[k];
            const zone::CharCell& figure = trace.fullWidthCells[k + 2];
            const std::int32_t inkLeft = figure.Left + 1;
            const std::int32_t inkRight = figure.Right - 1;
            cuts[k] = std::max({placed.Left - inkLeft, inkRight - placed.Right, 0});
        }
        for (std::size_t k = 0; k < 7 && k < expected.size() && k < trace.text.size(); ++k) {
            const zone::CharCell& figure = trace.fullWidthCells[k + 2];
            const double inkWidth = figure.Right - figure.Left - 1;
            if (trace.text[k] != expected[k] && cuts[k] - 1 >= std::max(2.0, 0.1 * inkWidth)) {
                finding << ", digit " << k + 1 << " (" << expected[k] << "->" << trace.text[k] << ") placed at "
                        << trace.readCells[k].Left << ".." << trace.readCells[k].Right << " cuts " << cuts[k]
                        << " px off its figure at " << figure.Left + 1 << ".." << figure.Right - 1;
                return judged(FailureStage::Placement);
            }
        }
    }
    trace.stage = FailureStage::GlyphScores;
    finding << ", misread:";
    const std::size_t offset = trace.matches.size() > 7 ? trace.matches.size() - 7 : 0;
    for (std::size_t k = 0; k < 7 && k < expected.size() && k + offset < trace.matches.size(); ++k) {
        const DigitMatch& m = trace.matches[k + offset];
        if (characterOf(m) != expected[k]) {
            finding << " #" << k + 1 << " " << expected[k] << "->" << characterOf(m) << " (" << fixed(m.Score, 3);
            if (k < trace.wantedScores.size())
                finding << " vs " << fixed(trace.wantedScores[k], 3);
            if (k < cuts.size() && cuts[k] > 0)
                finding << ", " << cuts[k] << " px cut";
            finding << ")";
        }
    }
    trace.finding = finding.str();
}


std::string fixed(double v, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

} // namespace kvindo::accuracy
