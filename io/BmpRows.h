#pragma once

#include "engine/Image.h"
#include "io/BmpHeader.h"

#include <cstdint>
#include <span>

namespace kvindo {

// Decodes every row of an uncompressed or bit-field BMP straight into the
// rows of `image`, whose format is bmpPixelFormat(header) and whose size is
// the header's: indices unpacked to one byte, 5-5-5 and 5-6-5 values copied,
// blue-green-red turned into the engine's red-green-blue, other bit fields
// scaled to 8 bits per channel. The caller has checked that the file holds
// every row (bmpPixelDataComplete) and that the masks are contiguous.
void decodeBmpRows(const BmpHeader& header, std::span<const std::uint8_t> file, Image& image);

} // namespace kvindo
