/*
 * Draws the series letters' sheet through the digit sheet's two stages. It finds one scale for all
 * capitals, fills each figure into its frame through sheetCoverage, then inks and frames the
 * result with inkSheet using the lettersheet layout. letterDarkShares measures a finished image
 * letter box by letter box.
 */
#include "tools/glyphsheet/LetterSheet.h"

#include "engine/SeriesLetters.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/SerialFont.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kvindo::notegen {

namespace {

constexpr int LetterInteriorWidth = lettersheet::FrameWidth - 2;
constexpr int LetterInteriorHeight = lettersheet::BoxBottom - lettersheet::BoxTop;

} // namespace

Image renderLetterSheet(const SerialFont& font, const GlyphSheetStyle& style)
{
    // SerialFont's figures are in millimetres, the flat capitals
    // CharHeight tall from y = 0; the round ones overshoot a little. The
    // tallest reach fills the box.
    double top = 0.0;
    // Starting from 0 and CharHeight means the range never falls short of the flat capitals'
    // height; the loop only widens it for overshoots above or below.
    double bottom = layout::CharHeight;
    for (std::size_t i = 0; i < SeriesLetterCount; ++i) {
        const QRectF box = font.figure(SeriesCandidates[i]).boundingRect();
        top = std::min(top, box.top());
        bottom = std::max(bottom, box.bottom());
    }
    // One scale and one vertical offset for every letter keep them all on the same baseline, so a
    // letter that reaches neither extreme comes out shorter than the interior.
    const double scale = LetterInteriorHeight / (bottom - top);
    const std::vector<float> coverage
        = sheetCoverage(lettersheet::Width, lettersheet::Height, style.supersampling, [&](QPainter& painter) {
              for (std::size_t i = 0; i < SeriesLetterCount; ++i) {
                  const char32_t letter = SeriesCandidates[i];
                  const double width = font.inkWidth(letter) * scale;
                  // Centring uses the ink width, so a narrow letter gets equal white on both
                  // sides; the figure's x = 0 is placed at left.
                  const double left = lettersheet::frameLeft(i) + 1 + (LetterInteriorWidth - width) / 2.0;
                  QTransform t;
                  // The vertical offset moves the highest reach of any letter onto the box's first
                  // row.
                  t.translate(left, lettersheet::BoxTop - top * scale);
                  t.scale(scale, scale);
                  painter.fillPath(t.map(font.figure(letter)), Qt::white);
              }
          });
    SheetFrames frames{lettersheet::Width, lettersheet::Height, lettersheet::FrameWidth, lettersheet::FrameTop,
                       lettersheet::FrameBottom, {}};
    // The frames use the same lettersheet::frameLeft values that placed the letters, so ink and
    // frames line up.
    for (std::size_t i = 0; i < SeriesLetterCount; ++i)
        frames.lefts.push_back(lettersheet::frameLeft(i));
    return inkSheet(coverage, frames, style);
}

std::vector<double> letterDarkShares(const Image& sheet)
{
    if (sheet.width() < lettersheet::Width || sheet.height() < lettersheet::Height)
        throw std::invalid_argument("a letter sheet is at least " + std::to_string(lettersheet::Width) + " x "
                                    + std::to_string(lettersheet::Height) + " pixels");
    std::vector<double> shares;
    for (std::size_t i = 0; i < SeriesLetterCount; ++i) {
        const GlyphBox box = lettersheet::box(i);
        int dark = 0;
        for (int y = lettersheet::BoxTop; y < lettersheet::BoxBottom; ++y)
            for (int x = box.Left; x < box.Right; ++x)
                dark += GrayLevel(sheet.pixel(x, y)) < 100 ? 1 : 0;
        // Each share divides by its own box's area, so boxes of different widths stay comparable.
        shares.push_back(100.0 * dark / ((box.Right - box.Left) * (lettersheet::BoxBottom - lettersheet::BoxTop)));
    }
    return shares;
}

} // namespace kvindo::notegen
