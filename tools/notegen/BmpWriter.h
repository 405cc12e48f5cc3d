#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kvindo::notegen {

// Encodes an image as a Windows BMP (BITMAPINFOHEADER, uncompressed, rows
// bottom-up, each padded to 4 bytes): an 8-bit indexed image with its colour
// table, a 24-bit image as 24 bits and a 32-bit image as 32 bits (BI_RGB, the
// fourth byte 0). Qt's own BMP writer turns 32-bit images into 24-bit files
// and small tables into 4-bit ones, so the depths are written here. The
// resolution fields carry DotsPerInch (0 leaves them 0). Other formats throw
// std::invalid_argument.
[[nodiscard]] std::vector<std::uint8_t> encodeBmp(const Image& image, int dotsPerInch = 0);

// encodeBmp written to a file; throws std::runtime_error naming the file when
// it cannot be written.
void writeBmp(const Image& image, const std::filesystem::path& file, int dotsPerInch = 0);

// Writes bytes to a file whole; throws std::runtime_error naming the file.
void writeFileBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

} // namespace kvindo::notegen
