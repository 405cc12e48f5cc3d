#pragma once

#include "engine/Image.h"
#include "io/ImageSignature.h"

#include <cstdint>
#include <span>

namespace kvindo {

// Decodes a PNG, JPEG or TIFF file held in memory with Qt's reader for
// exactly that format (no other plug-in is asked, whatever the content
// looks like), into an image of the file's kind (see formatFor): a palette
// PNG keeps its 1, 4 or 8-bit depth. Qt may allocate up to
// MaxImageMegabytes for the picture; an image past imageSizeAllowed() is
// refused before it is decoded. Throws DecodeError with the reason: too
// large, damaged or truncated (a JPEG without its end-of-image mark, which
// Qt would fill with gray), or no reader for the format.
[[nodiscard]] Image decodeWithQt(std::span<const std::uint8_t> file, ImageFileFormat format);

} // namespace kvindo
