#pragma once

#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"

#include <cstdint>
#include <span>

namespace kvindo {

// A gray image of the given size from raw gray bytes, row by row (a sheet
// compiled into the engine); std::logic_error when the sizes differ.
[[nodiscard]] Image grayImageFromBytes(std::span<const std::uint8_t> bytes, int width, int height);

// The reference glyph sheet that the engine carries: 314 x 40 gray pixels
// with the ten framed digits.
[[nodiscard]] Image BuiltinEtalonSheet();

// Makes the built-in sheet the engine-wide reference glyphs.
void LoadReferenceGlyphs();

// The built-in glyphs for a program's working life: loaded when the first
// guard is made, released with FreeReferenceGlyphs when the last one goes,
// so that a guard going never takes the glyphs from another still held. The
// command-line run and the desktop program's main window each hold one.
class ReferenceGlyphsLoaded {
public:
    ReferenceGlyphsLoaded();
    ~ReferenceGlyphsLoaded();
    ReferenceGlyphsLoaded(const ReferenceGlyphsLoaded&) = delete;
    ReferenceGlyphsLoaded& operator=(const ReferenceGlyphsLoaded&) = delete;
};

} // namespace kvindo
