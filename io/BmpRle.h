#pragma once

#include "engine/Image.h"
#include "io/BmpHeader.h"

#include <cstdint>
#include <span>

namespace kvindo {

// Decodes the RLE8 or RLE4 stream of a bottom-up BMP, from the header's
// data offset on, into `image`: an indexed image of the header's size whose
// pixels are all index 0. Pixels the stream leaves out (an end of line or
// end of bitmap before a row or the picture is full, a delta move) stay at
// index 0; runs past the right edge are clipped. The stream may end
// without its end-of-bitmap mark once every row is done; a stream that
// stops earlier, or in the middle of a code, throws DecodeError.
void decodeBmpRle(const BmpHeader& header, std::span<const std::uint8_t> file, Image& image);

} // namespace kvindo
