/*
 * Paints one side of a note into an image in millimetre coordinates. paintNote picks the face
 * value's colours and lays the paper pattern with that side's quiet regions kept clear. It then
 * scales a QPainter by pixels per millimetre and hands over to paintFront or paintBack. All
 * randomness comes from the one Random passed along, so the fixed order of draws across these
 * helpers makes the result the same for a given seed. Only the front gets the denomination mark
 * and the two serial lines, in jittered red and blue faded by the wear.
 */
#include "tools/notegen/NotePainter.h"

#include "tools/notegen/NoteDrawings.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/NoteTexts.h"
#include "tools/notegen/PaperPattern.h"
#include "tools/notegen/Random.h"
#include "tools/notegen/SerialFont.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kvindo::notegen {

namespace {

// Three colours per face value: paper fills the ground, ink the line work, and tint the fields,
// edge bands, rosettes and large numerals.
struct NoteColours {
    QColor paper;
    QColor ink;  // line work and texts
    QColor tint; // soft colour fields
};

NoteColours coloursOf(int denomination)
{
    // Any value not listed, 100 among them, takes the default set.
    switch (denomination) {
    case 10: return {QColor(236, 229, 210), QColor(112, 90, 58), QColor(205, 178, 128)};
    case 50: return {QColor(226, 233, 233), QColor(62, 88, 112), QColor(140, 176, 196)};
    case 500: return {QColor(234, 226, 234), QColor(102, 72, 116), QColor(184, 146, 194)};
    case 1000: return {QColor(225, 234, 228), QColor(56, 102, 86), QColor(136, 188, 162)};
    default: return {QColor(235, 228, 212), QColor(112, 82, 58), QColor(196, 156, 116)};
    }
}

// Shifts each channel by a whole amount in [-amount, amount] and clamps it to 0..255, taking
// exactly three draws in the order red, green, blue.
QColor jitter(const QColor& c, int amount, Random& random)
{
    // One draw per statement: the order of draws must not depend on the compiler.
    const int red = std::clamp(c.red() + random.uniformInt(-amount, amount), 0, 255);
    const int green = std::clamp(c.green() + random.uniformInt(-amount, amount), 0, 255);
    const int blue = std::clamp(c.blue() + random.uniformInt(-amount, amount), 0, 255);
    return QColor(red, green, blue);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

void fillFitted(QPainter& painter, const QPainterPath& path, const QRectF& target, const QColor& colour)
{
    // Maps the path from its own bounding box into target with fitInto's transform, then fills it
    // without touching pen or brush.
    painter.fillPath(fitInto(path.boundingRect(), target).map(path), colour);
}

// A soft field of colour laid over the paper, as a tinted offset print.
void tintField(QPainter& painter, const QRectF& area, const QColor& tint, int alpha)
{
    // The radius is half the longer side, so for a 74 x 40 field the tint reaches zero 37 mm from
    // the centre and is cut off by the shorter extent while still partly tinted.
    QRadialGradient gradient(area.center(), std::max(area.width(), area.height()) / 2.0);
    gradient.setColorAt(0.0, withAlpha(tint, alpha));
    gradient.setColorAt(0.7, withAlpha(tint, alpha / 2));
    gradient.setColorAt(1.0, withAlpha(tint, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(area, 6.0, 6.0);
    // The brush is reset so that later drawPath calls only stroke outlines.
    painter.setBrush(Qt::NoBrush);
}

// Wavy double lines along a short edge, in light tint, kept clear of the
// edge itself so that the note's border stays light.
void drawEdgeBand(QPainter& painter, double centreX, const QColor& ink, Random& random)
{
    QPen pen(ink, 0.1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Wavelength in millimetres, one draw per band, shared by both lines.
    const double wave = random.uniform(2.5, 3.5);
    // Phases 0 and pi give two sine lines mirrored about centreX, crossing each other every half
    // wavelength.
    for (const double phase : {0.0, 3.14159265358979}) {
        QPainterPath line;
        // Steps of 0.1 mm from 3 mm to about 62 mm, so the band stops short of the top and bottom
        // edges and swings 0.55 mm either side.
        for (double y = 3.0; y <= layout::NoteHeight - 3.0; y += 0.1) {
            const QPointF p(centreX + 0.55 * std::sin(2.0 * 3.14159265358979 * y / wave + phase), y);
            if (line.isEmpty())
                line.moveTo(p);
            else
                line.lineTo(p);
        }
        painter.drawPath(line);
    }
    // The pen is cleared so that the fills that follow get no outline.
    painter.setPen(Qt::NoPen);
}

void drawMark(QPainter& painter, int denomination, const QColor& ink, Random& random)
{
    const auto sequence = layout::markSequence(denomination);
    const double n = static_cast<double>(sequence.size());
    for (std::size_t k = 0; k < sequence.size(); ++k) {
        // Bands are stacked symmetrically about MarkCentreY: the three bands of 100, for k = 0, 1,
        // 2, sit at 53.4, 56.5 and 59.6 mm, each shifted by up to 0.08 mm.
        const double cy = layout::MarkCentreY + (static_cast<double>(k) - (n - 1.0) / 2.0) * layout::MarkPitch
            + random.uniform(-0.08, 0.08);
        // Each band takes four draws in fixed order: y offset, x offset, width, height.
        const double cx = layout::MarkCentreX + random.uniform(-0.08, 0.08);
        const bool square = sequence[k] == layout::MarkShape::Square;
        // Squares are 1.65 mm each way and bars 3.9 x 1.55 mm, each side varied by up to 0.05 mm.
        const double w = (square ? layout::SquareSide : layout::BarWidth) + random.uniform(-0.05, 0.05);
        const double h = (square ? layout::SquareSide : layout::BarHeight) + random.uniform(-0.05, 0.05);
        QPainterPath blob;
        blob.addRoundedRect(QRectF(cx - w / 2.0, cy - h / 2.0, w, h), 0.12, 0.12);
        painter.fillPath(blob, ink);
    }
}

void drawSerial(QPainter& painter, const SerialFont& font, const layout::SerialLine& line,
                const std::u32string& series, const std::string& serial, const QColor& ink)
{
    // All characters share one top edge, centreY less half of CharHeight, for example 12.5 - 1.8 =
    // 10.7 mm on the red line.
    const double top = line.centreY - layout::CharHeight / 2.0;
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double slot = line.letterLeft + static_cast<double>(i) * line.letterPitch;
        // Centres each letter's ink in its slot: an ink width of 2.0 mm in a 2.4 mm slot starts
        // 0.2 mm in.
        const double x = slot + (layout::LetterSlot - font.inkWidth(series[i])) / 2.0;
        painter.fillPath(font.figure(series[i]).translated(x, top), ink);
    }
    for (std::size_t i = 0; i < serial.size(); ++i) {
        // Each byte of the serial is widened to a char32_t for the font lookup.
        const auto digit = static_cast<char32_t>(serial[i]);
        const double slot = line.digitLeft + static_cast<double>(i) * line.digitPitch;
        const double x = slot + (layout::DigitSlot - font.inkWidth(digit)) / 2.0;
        painter.fillPath(font.figure(digit).translated(x, top), ink);
    }
}

// Ink worn away by a share: the paper shows through it.
QColor faded(const QColor& ink, double fade)
{
    // The negated test also lets NaN and negative fades through as unworn ink.
    if (!(fade > 0.0))
        return ink;
    // The fade is capped at 1, so alpha runs from 255 down to 0: a fade of 0.3 gives lround(178.5)
    // = 179.
    return withAlpha(ink, static_cast<int>(std::lround(255.0 * (1.0 - std::min(fade, 1.0)))));
}

void paintFront(QPainter& painter, const NoteRecipe& recipe, const SerialFont& font, const NoteTexts& texts,
                const NoteColours& colours, const NoteWear& wear, Random& random)
{
    // This is the first draw in paintFront, so every later draw follows these three.
    const QColor ink = jitter(colours.ink, 8, random);

    // Watermark field: unprinted, lighter paper on the left, with a faint
    // shadow where the watermark's portrait is thicker paper.
    QRadialGradient watermark(QPointF(21.0, 15.0), 12.0);
    watermark.setColorAt(0.0, QColor(251, 249, 243, 150));
    watermark.setColorAt(0.8, QColor(251, 249, 243, 110));
    watermark.setColorAt(1.0, QColor(251, 249, 243, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(watermark);
    // The ellipse spans 9 to 33 mm across and 4.5 to 25.5 mm down, enclosing the 12 mm gradient
    // around (21, 15).
    painter.drawEllipse(QRectF(9.0, 4.5, 24.0, 21.0));
    QRadialGradient shadow(QPointF(21.0, 14.5), 6.0);
    shadow.setColorAt(0.0, withAlpha(colours.tint, 30));
    shadow.setColorAt(1.0, withAlpha(colours.tint, 0));
    painter.setBrush(shadow);
    painter.drawEllipse(QRectF(16.0, 7.5, 10.0, 14.0));
    painter.setBrush(Qt::NoBrush);

    tintField(painter, QRectF(38.0, 9.0, 74.0, 40.0), colours.tint, 70);
    // The two bands sit near the short edges at 2.2 and 148.1 mm, each taking its own wavelength
    // draw.
    drawEdgeBand(painter, 2.2, withAlpha(colours.tint.darker(125), 190), random);
    drawEdgeBand(painter, 148.1, withAlpha(colours.tint.darker(125), 190), random);
    tintField(painter, QRectF(112.0, 19.0, 35.0, 28.0), colours.tint, 60);
    drawRosette(painter, QPointF(129.5, 33.0), 10.5, withAlpha(colours.tint.darker(130), 200), 0.1, random);
    fillFitted(painter, texts.numeral(recipe.denomination), QRectF(114.0, 23.0, 31.0, 19.0),
               withAlpha(colours.tint.darker(135), 150));

    drawHatchedOval(painter, QRectF(41.0, 10.5, 68.0, 37.5), withAlpha(ink, 60), 0.55, 0.1);
    drawBuilding(painter, QRectF(47.0, 15.0, 56.0, 30.0), ink, 0.16, random);

    // Security thread, seen in windows.
    const QColor thread(150, 150, 154, 150);
    // Windows 2.2 mm long repeat every 4 mm from a start drawn in [-4, 0], so the first window may
    // begin above the top edge. This takes one draw.
    for (double y = random.uniform(0.0, 4.0) - 4.0; y < layout::NoteHeight; y += 4.0)
        painter.fillRect(QRectF(109.6, y, 0.9, 2.2), thread);

    fillFitted(painter, texts.bankTitle(), QRectF(43.0, 3.0, 64.0, 3.6), ink);
    fillFitted(painter, texts.valueWords(recipe.denomination), QRectF(44.0, 49.5, 62.0, 4.0), ink);
    fillFitted(painter, texts.warning(), QRectF(38.0, 57.0, 70.0, 1.6), withAlpha(ink, 210));
    fillFitted(painter, texts.numeral(recipe.denomination), QRectF(4.0, 54.0, 13.0, 6.0), ink);
    fillFitted(painter, texts.year(), QRectF(128.0, 57.0, 12.0, 2.2), withAlpha(ink, 200));

    // The mark ink is the jittered ink darkened strongly, then jittered again by up to 4 per
    // channel.
    const QColor markInk = jitter(ink.darker(260), 4, random);
    drawMark(painter, recipe.denomination, markInk, random);

    // Both colours are drawn whatever the wear, so the wear never shifts the random sequence.
    const QColor red = jitter(QColor(168, 30, 34), 10, random);
    const QColor blue = jitter(QColor(30, 50, 142), 10, random);
    // Red goes on zone 1's line at the upper right and blue on zone 2's line at the left, each
    // faded by its own share.
    drawSerial(painter, font, layout::Zone1Line, recipe.series, recipe.serial, faded(red, wear.redFade));
    drawSerial(painter, font, layout::Zone2Line, recipe.series, recipe.serial, faded(blue, wear.blueFade));
}

void paintBack(QPainter& painter, const NoteRecipe& recipe, const NoteTexts& texts, const NoteColours& colours,
               Random& random)
{
    // The back draws its own ink jitter and paints no mark or serial, leaving the BackQuiet
    // corners empty.
    const QColor ink = jitter(colours.ink, 8, random);
    tintField(painter, QRectF(30.0, 5.0, 90.0, 46.0), colours.tint, 80);
    tintField(painter, QRectF(2.0, 24.0, 18.0, 18.0), colours.tint, 60);
    drawEdgeBand(painter, 2.2, withAlpha(colours.tint.darker(125), 190), random);
    drawEdgeBand(painter, 147.8, withAlpha(colours.tint.darker(125), 190), random);
    drawHatchedOval(painter, QRectF(33.0, 6.0, 84.0, 40.0), withAlpha(ink, 55), 0.5, 0.1);
    drawBuilding(painter, QRectF(36.0, 9.0, 78.0, 39.0), ink, 0.18, random);
    drawRosette(painter, QPointF(11.0, 33.0), 7.0, withAlpha(colours.tint.darker(130), 200), 0.1, random);
    fillFitted(painter, texts.numeral(recipe.denomination), QRectF(121.0, 23.0, 25.0, 18.0),
               withAlpha(colours.tint.darker(140), 170));
    fillFitted(painter, texts.numeral(recipe.denomination), QRectF(4.0, 5.0, 14.0, 7.0), ink);
    fillFitted(painter, texts.bankName(), QRectF(48.0, 50.5, 54.0, 4.0), ink);
    fillFitted(painter, texts.year(), QRectF(68.0, 57.0, 14.0, 2.4), withAlpha(ink, 200));
}

} // namespace

QImage paintNote(const NoteRecipe& recipe, const SerialFont& font, const NoteTexts& texts, double s, Random& random,
                 const NoteWear& wear)
{
    // Rounding up makes the image cover the whole 150 x 65 mm note: at 300 dpi, s of about 11.81
    // gives 1772 x 768 pixels.
    const int w = static_cast<int>(std::ceil(layout::NoteWidth * s));
    const int h = static_cast<int>(std::ceil(layout::NoteHeight * s));
    QImage image(w, h, QImage::Format_RGB32);
    const NoteColours colours = coloursOf(recipe.denomination);

    PaperStyle paper;
    // The paper colour takes three draws before the pattern's own, so every later draw depends on
    // them.
    paper.paper = jitter(colours.paper, 3, random);
    paper.lines = colours.tint.darker(115);
    // Front and back keep different regions free of the paper's light pattern.
    if (recipe.front)
        paintPaper(image, s, paper, layout::FrontQuiet, random);
    else
        paintPaper(image, s, paper, layout::BackQuiet, random);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // After scaling, every helper draws in millimetres of the upright note.
    painter.scale(s, s);
    if (recipe.front)
        paintFront(painter, recipe, font, texts, colours, wear, random);
    else
        paintBack(painter, recipe, texts, colours, random);
    return image;
}

} // namespace kvindo::notegen
