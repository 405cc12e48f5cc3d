#pragma once

#include "engine/Image.h"
#include "io/FileBytes.h"

#include <cstddef>
#include <optional>

namespace kvindo {

// Loads an uncompressed or bit-field BMP file piece by piece: its headers
// from the first `headBytes`, then its rows in runs of about `chunkBytes`,
// each decoded while it is still in the processor's cache. That costs
// little more than reading the file, where reading it whole first and then
// decoding goes through memory twice.
//
// Gives the image decodeBmp() gives for the same bytes. Empty when this way
// does not apply (not a BMP, RLE data, headers reaching past `headBytes`, a
// file no larger than that, or any header fault, which the whole-file
// decoder then reports). Throws DecodeError when the file turns out shorter
// than its pixel data as it is read, and ImageFileError when reading fails.
[[nodiscard]] std::optional<Image> loadBmpByRows(const ReadableFile& file, std::size_t headBytes = 64 * 1024,
                                                 std::size_t chunkBytes = 256 * 1024);

} // namespace kvindo
