#pragma once

#include <QByteArray>
#include <QImage>

#include <filesystem>

namespace kvindo::artwork {

// How a picture is stored.
struct ImageEncoding {
    const char* format = "png"; // Qt's name of the format: "png" or "jpeg"
    int quality = -1;           // JPEG quality 0 to 100, -1 for Qt's default
    bool progressive = false;   // JPEG written in progressive scans
};

// Encodes a picture in memory. Throws std::runtime_error naming the file
// the picture is meant for and the encoder's reason when it fails.
[[nodiscard]] QByteArray encodeImage(const QImage& image, const ImageEncoding& encoding,
                                     const std::filesystem::path& file);

// Writes the bytes to the file, replacing it. Throws std::runtime_error
// naming the file and the reason when it cannot be written.
void writeFileBytes(const std::filesystem::path& file, const QByteArray& bytes);

} // namespace kvindo::artwork
