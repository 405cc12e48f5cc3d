#pragma once

#include "engine/Image.h"

#include <QImage>

namespace kvindo {

// Copies a decoded QImage into an engine image of the given format.
// Indexed formats take the QImage's indices and colour table (a gray QImage
// gets GrayRamp); 15 and 16-bit formats take the 5-5-5 or 5-6-5 values that
// Qt's 16-bit decoding expanded, which it did by shifting, so they come back
// exactly. A QImage that is not indexed asked for an indexed format falls
// back to formatFor(); an indexed depth too small for the QImage's colour
// table (or a gray QImage) becomes 8 bits.
[[nodiscard]] Image toEngineImage(const QImage& image, PixelFormat format);

// The engine format for a decoded QImage when the file does not say more:
// 1-bit and 8-bit indexed stay indexed, gray becomes 8-bit gray, Qt's
// 16-bit formats keep their layout, colour with alpha is 32 bits and other
// colour 24 bits.
[[nodiscard]] PixelFormat formatFor(const QImage& image) noexcept;

// A QImage showing the same pixels: indexed images as 1-bit or 8-bit
// indexed with their table, 15/16-bit as RGB888 with the colours the engine
// reads from them, 24-bit as RGB888, 32-bit as RGB32.
[[nodiscard]] QImage toQImage(const Image& image);

} // namespace kvindo
