#pragma once

#include "engine/Image.h"

namespace kvindo {

// The reference glyph sheet that the engine carries: 314 x 40 gray pixels
// with the ten framed digits.
[[nodiscard]] Image BuiltinEtalonSheet();

// Makes the built-in sheet the engine-wide reference glyphs.
void LoadReferenceGlyphs();

} // namespace kvindo
