/*
 * Turns a rendered note into a card image and tells where its red number lies. renderNoteCard
 * renders an untilted front, crops it to the paper and records zone 1's centre in the crop's
 * pixels. zone1FromMiddle and cardAtScale then carry offsets and pixels from the render's
 * pixelsPerMm to any other.
 */
#include "tools/artwork/NoteCard.h"

#include "tools/notegen/ContactSheet.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/NoteStudio.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kvindo::artwork {

namespace layout = notegen::layout;

NoteCard renderNoteCard(const notegen::NoteStudio& studio, const CardFace& face, int dpi)
{
    notegen::NoteRecipe recipe;
    recipe.dpi = dpi;
    recipe.front = true;
    recipe.upright = true;
    recipe.tilt = 0.0;
    recipe.denomination = face.denomination;
    recipe.series = face.series;
    recipe.serial = face.serial;
    recipe.font = notegen::defaultDigitFont();
    recipe.storage = notegen::Storage::Rgb24;
    recipe.seed = face.seed;
    const notegen::RenderedNote rendered = studio.render(recipe);

    // Untilted and upright, corner 0 is the top left and corner 2 the bottom
    // right. One pixel is left off each side: the scan's blur darkens it.
    const auto& corners = rendered.truth.corners;
    // ceil and floor round inwards, so only whole paper pixels remain before the extra pixel is
    // dropped; for example, a top left corner at x 10.3 gives left 12.
    const int left = static_cast<int>(std::ceil(corners[0].x)) + 1;
    const int top = static_cast<int>(std::ceil(corners[0].y)) + 1;
    const int right = static_cast<int>(std::floor(corners[2].x)) - 1;
    const int bottom = static_cast<int>(std::floor(corners[2].y)) - 1;

    NoteCard card;
    card.image = notegen::toQImage(rendered.image).copy(left, top, right - left, bottom - top);
    card.pixelsPerMm = rendered.truth.pixelsPerMm;
    // This is the midpoint between the letters' left edge and the right edge of the seventh digit
    // slot, whose left edge is digitLeft plus six pitches.
    const double zone1X = (layout::Zone1Line.letterLeft + layout::Zone1Line.digitLeft
                           + 6 * layout::Zone1Line.digitPitch + layout::DigitSlot) / 2.0;
    const notegen::PointD centre = rendered.truth.printedPoint(zone1X, layout::Zone1Line.centreY);
    // Subtracting left and top puts the centre into the cropped image's coordinates.
    card.zone1Centre = QPointF(centre.x - left, centre.y - top);
    return card;
}

QPointF zone1FromMiddle(const NoteCard& card, double pixelsPerMm)
{
    const QPointF middle(card.image.width() / 2.0, card.image.height() / 2.0);
    return (card.zone1Centre - middle) * (pixelsPerMm / card.pixelsPerMm);
}

QImage cardAtScale(const NoteCard& card, double pixelsPerMm, int border)
{
    const double k = pixelsPerMm / card.pixelsPerMm;
    // max(1, …) keeps a very small scale from giving an empty image.
    const int w = std::max(1, static_cast<int>(std::lround(card.image.width() * k)));
    const int h = std::max(1, static_cast<int>(std::lround(card.image.height() * k)));
    const QImage scaled = card.image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage framed(w + 2 * border, h + 2 * border, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    QPainter p(&framed);
    p.drawImage(border, border, scaled);
    return framed;
}

} // namespace kvindo::artwork
