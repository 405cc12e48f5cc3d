#pragma once

#include "engine/Image.h"
#include "tools/notegen/NoteRecipe.h"

#include <vector>

namespace kvindo::notegen {

// A colour table of at most MaxColours entries fitted to an image's colours by
// median cut over its 15-bit histogram; each entry is the mean of its box.
[[nodiscard]] std::vector<Colour> fitPalette(const Image& rgb24, int maxColours = 256);

// The 24-bit scan in the form it is stored: 24-bit as it is, 32-bit direct
// colour, 8-bit gray (each pixel its GrayLevel, table GrayRamp) or 8-bit with
// a fitted colour table (each pixel its nearest entry, no dithering).
[[nodiscard]] Image toStorage(const Image& rgb24, Storage storage);

} // namespace kvindo::notegen
