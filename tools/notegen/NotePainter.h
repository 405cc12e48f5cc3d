#pragma once

#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/NoteWear.h"

#include <QImage>

namespace kvindo::notegen {

class NoteTexts;
class Random;
class SerialFont;

// The printed side of a note, upright (the front as it is read), drawn at
// PixelsPerMm into an RGB32 image of ceil(150 s) x ceil(65 s) pixels whose
// pixel (i, j) covers the millimetres [i / s, (i + 1) / s) x [j / s, (j + 1) / s).
// The front carries the denomination mark and both serial numbers; the back
// a building, texts and numerals, its mark corners left free. The wear's
// faded ink prints the numbers lighter, letting the paper show through;
// the rest of the wear is drawn afterwards (applyNoteWear). The wear draws
// nothing from Random.
[[nodiscard]] QImage paintNote(const NoteRecipe& recipe, const SerialFont& font, const NoteTexts& texts,
                               double pixelsPerMm, Random& random, const NoteWear& wear = {});

} // namespace kvindo::notegen
