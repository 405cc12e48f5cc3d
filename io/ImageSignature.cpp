/*
 * Recognises an image file by its leading bytes only: BMP is checked first through
 * hasBmpSignature, then the fixed PNG, JPEG and TIFF signatures in turn; formatName turns the
 * result into the label used in messages.
 */
#include "io/ImageSignature.h"

#include "io/BmpHeader.h"

#include <cstring>

namespace kvindo {

namespace {

bool startsWith(std::span<const std::uint8_t> file, const char* signature, std::size_t length) noexcept
{
    // A file shorter than the signature never matches, so memcmp never reads past the span, and an
    // empty span ends as Unknown.
    return file.size() >= length && std::memcmp(file.data(), signature, length) == 0;
}

} // namespace

ImageFileFormat detectImageFormat(std::span<const std::uint8_t> file) noexcept
{
    if (hasBmpSignature(file))
        return ImageFileFormat::Bmp;
    if (startsWith(file, "\x89PNG\r\n\x1A\n", 8))
        return ImageFileFormat::Png;
    if (startsWith(file, "\xFF\xD8\xFF", 3))
        return ImageFileFormat::Jpeg;
    if (startsWith(file, "II*\0", 4) || startsWith(file, "MM\0*", 4) || startsWith(file, "II+\0", 4)
        || startsWith(file, "MM\0+", 4))
        return ImageFileFormat::Tiff;
    return ImageFileFormat::Unknown;
}

std::string formatName(ImageFileFormat format)
{
    switch (format) {
    case ImageFileFormat::Bmp: return "BMP";
    case ImageFileFormat::Png: return "PNG";
    case ImageFileFormat::Jpeg: return "JPEG";
    case ImageFileFormat::Tiff: return "TIFF";
    case ImageFileFormat::Unknown: break;
    }
    return "unknown";
}

} // namespace kvindo
