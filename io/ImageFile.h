#pragma once

#include "engine/Image.h"

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kvindo {

// A file that could not be read or written. The message names the file and
// the reason, e.g. "scans/a.bmp: file not found".
class ImageFileError : public std::runtime_error {
public:
    ImageFileError(const std::filesystem::path& file, const std::string& reason);

    [[nodiscard]] const std::filesystem::path& file() const noexcept { return m_file; }
    [[nodiscard]] const std::string& reason() const noexcept { return m_reason; }

private:
    std::filesystem::path m_file;
    std::string m_reason;
};

// Reads a BMP, PNG, JPEG or TIFF file, recognised by its content (the name
// does not matter; other formats are refused), into an image that keeps the
// file's own bit depth: 1, 4 and 8-bit files come with their colour table,
// a 16-bit BMP is 15 bits when its masks are 5-5-5 and 16 bits when they are
// 5-6-5 (24 bits for other masks), and 24 and 32-bit files stay 24 and 32
// bits. BMP files go through the project's own decoder (decodeBmp), the
// others through Qt's reader for their format. Throws ImageFileError when
// the file is missing, unreadable, truncated, too large, of an unsupported
// layout or not an image.
[[nodiscard]] Image loadImage(const std::filesystem::path& file);

// Writes an image as BMP or PNG, chosen by the file's extension (.bmp, .png,
// any case). A BMP keeps the image's depth exactly: 1, 4 and 8 bits with the
// colour table, 15 and 16 bits with their masks, 24 and 32 bits. A PNG keeps
// indexed images indexed and writes the others as 24-bit colour.
// Throws ImageFileError on any other extension or when writing fails.
void saveImage(const Image& image, const std::filesystem::path& file);

} // namespace kvindo
