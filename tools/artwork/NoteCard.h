#pragma once

#include <QImage>
#include <QPointF>

#include <cstdint>
#include <string>

namespace kvindo::notegen {
class NoteStudio;
}

namespace kvindo::artwork {

// A generated note cut out of its scan, for laying into a picture.
struct NoteCard {
    QImage image;        // RGB32, the note alone, upright front
    double pixelsPerMm = 0.0;
    QPointF zone1Centre; // middle of the red serial number, in image pixels
};

// What to print on a card.
struct CardFace {
    int denomination = 100;
    std::u32string series;
    std::string serial;
    std::uint64_t seed = 0;
};

// Renders the front of a note, upright and untilted, at the given resolution
// through the studio (so it carries the scan's blur and grain), and cuts the
// note out along its edges.
[[nodiscard]] NoteCard renderNoteCard(const notegen::NoteStudio& studio, const CardFace& face, int dpi);

// Where the red number's middle lies from the card's middle when the card
// is drawn at pixelsPerMm, upright.
[[nodiscard]] QPointF zone1FromMiddle(const NoteCard& card, double pixelsPerMm);

// The card scaled smoothly to pixelsPerMm and framed by Border transparent
// pixels (ARGB32 premultiplied), so that its edges blend softly when drawn
// turned.
[[nodiscard]] QImage cardAtScale(const NoteCard& card, double pixelsPerMm, int border = 2);

} // namespace kvindo::artwork
