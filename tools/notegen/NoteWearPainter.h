#pragma once

#include "tools/notegen/NoteWear.h"

#include <QImage>

namespace kvindo::notegen {

// Draws a note's wear over its print (paintNote's RGB32 image at
// PixelsPerMm): the crumple's uneven shading, grime and yellowing heavier
// towards the edges, stains, the folds' ridges and bands, and the flaps of
// dog-eared corners showing plain paper with a soft shadow beside them.
// The corners that are gone are cut when the note is laid on the scan
// (ScanComposer). Faded ink is drawn by paintNote itself. Nothing changes
// when the wear holds none of these.
void applyNoteWear(QImage& printed, const NoteWear& wear, double pixelsPerMm);

} // namespace kvindo::notegen
