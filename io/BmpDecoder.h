#pragma once

#include "engine/Image.h"
#include "io/BmpHeader.h"

#include <cstdint>
#include <span>

namespace kvindo {

// Decodes a whole BMP file held in memory into an image of the file's own
// depth (see bmpPixelFormat): 1, 4 and 8-bit files with their colour table
// as stored (entries a short table lacks read as black), 16-bit files as
// 5-5-5 or 5-6-5 when their masks are exactly that and as 24-bit colour
// otherwise, 24 and 32-bit files as 24 and 32 bits. Bit fields of any width
// up to 32 are scaled to 8 bits per channel (see BmpBitFieldChannel); alpha
// is ignored.
//
// Reads the 12, 40, 52, 56, 64, 108 and 124-byte headers; uncompressed,
// RLE8, RLE4, bit-field and alpha bit-field pixel data; rows bottom up or
// top down, from the data offset the file gives. Every size and offset is
// checked against the file before use, and the image is allocated only once
// its size is within imageSizeAllowed() and the file is known to hold its
// rows. Throws DecodeError with the reason for unsupported layouts, damaged
// headers, truncated pixel data and oversized images.
[[nodiscard]] Image decodeBmp(std::span<const std::uint8_t> file);

// A BMP file's checked headers and the image its pixels go into.
struct PreparedBmp {
    BmpHeader header;
    Image image; // of the header's size and the file's depth; pixels undefined unless rle
    bool rle = false;
};

// Does every check decodeBmp() makes before it decodes pixels, for a file of
// `fileSize` bytes whose first bytes are `head`: `head` holds at least the
// headers and everything up to the pixel data (or the whole file). Throws
// DecodeError as decodeBmp() does.
[[nodiscard]] PreparedBmp prepareBmp(std::span<const std::uint8_t> head, std::uint64_t fileSize);

} // namespace kvindo
