#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kvindo {

// The image formats the programs read.
enum class ImageFileFormat : std::uint8_t { Bmp, Png, Jpeg, Tiff, Unknown };

// The format a file's first bytes announce: "BM" for BMP, PNG's eight-byte
// signature, a JPEG start-of-image mark followed by a marker, and TIFF's
// byte order mark with 42 (or 43 for BigTIFF). Unknown for anything else,
// whatever the file name says and whatever other readers are installed.
[[nodiscard]] ImageFileFormat detectImageFormat(std::span<const std::uint8_t> file) noexcept;

// "BMP", "PNG", "JPEG", "TIFF" for messages.
[[nodiscard]] std::string formatName(ImageFileFormat format);

} // namespace kvindo
