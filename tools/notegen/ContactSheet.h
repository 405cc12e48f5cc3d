#pragma once

#include "engine/Image.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace kvindo::notegen {

// A scan as a Qt image (RGB32), for thumbnails and previews.
[[nodiscard]] QImage toQImage(const Image& image);

// A thumbnail of a scan that fits ContactCell, smoothly scaled.
[[nodiscard]] QImage contactThumbnail(const Image& image);

// The number of scans a contact sheet shows.
inline constexpr int ContactSheetCount = 12;

// Lays out up to a dozen thumbnails, four to a row, each with its file name
// below it, and saves the sheet as PNG. Throws std::runtime_error naming the
// file when it cannot be written. Needs the QGuiApplication's thread.
void writeContactSheet(const std::filesystem::path& file, const std::vector<QImage>& thumbnails,
                       const std::vector<std::string>& captions);

} // namespace kvindo::notegen
