#pragma once

#include "tools/notegen/NoteLayout.h"

#include <QColor>
#include <QImage>

#include <span>

namespace kvindo::notegen {

class Random;

// The printed ground of a note: paper with an uneven tone, a gentle tint
// gradient and two families of fine wavy lines.
struct PaperStyle {
    QColor paper;
    QColor lines;              // colour the wave lines tend to
    double strength = 0.16;    // share of the way from paper to Lines at a line's core
    double quietShare = 0.35;  // the lines' strength inside quiet places
    double mottle = 3.0;       // the paper's tone varies by up to this many levels
};

// Fills an RGB32 image that shows the note upright at PixelsPerMm. The line
// families' phases and wavelengths are drawn from Random. Inside the quiet
// places the lines are weaker, so that marks and characters stay the darkest.
void paintPaper(QImage& image, double pixelsPerMm, const PaperStyle& style,
                std::span<const layout::RectMm> quiet, Random& random);

} // namespace kvindo::notegen
