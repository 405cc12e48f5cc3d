#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kvindo::notegen {

// The image written to a file as a BMP of its own depth (io's encodeBmp:
// Qt's BMP writer would turn 32-bit images into 24-bit files and small
// tables into 4-bit ones) with the resolution fields set to dotsPerInch.
// Throws std::runtime_error naming the file when it cannot be written.
void writeBmp(const Image& image, const std::filesystem::path& file, int dotsPerInch = 0);

// Writes bytes to a file whole; throws std::runtime_error naming the file.
void writeFileBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

} // namespace kvindo::notegen
