#include "io/QtImageReading.h"

#include "io/DecodeError.h"
#include "io/ImageLimits.h"
#include "io/QImageConversion.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>
#include <mutex>
#include <optional>

namespace kvindo {

namespace {

// The JPEG decoder fills a cut-off picture with gray and only warns, so a
// complete file is recognised by its end-of-image mark near the end of the
// file (some writers append a few bytes after it).
bool jpegComplete(std::span<const std::uint8_t> b) noexcept
{
    constexpr std::size_t TailBytes = 4096;
    const std::size_t from = b.size() > TailBytes ? b.size() - TailBytes : 2;
    for (std::size_t i = b.size() - 1; i > from; --i)
        if (b[i - 1] == 0xFF && b[i] == 0xD9)
            return true;
    return false;
}

// The depth of a palette PNG, which Qt widens to 8 bits: 1 stays 1, 2 and 4
// become 4. Empty for other PNGs.
std::optional<PixelFormat> pngPaletteFormat(std::span<const std::uint8_t> b) noexcept
{
    if (b.size() < 29 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint8_t bitDepth = b[24];
    const std::uint8_t colourType = b[25];
    if (colourType != 3)
        return std::nullopt;
    if (bitDepth == 1)
        return PixelFormat::Indexed1;
    if (bitDepth <= 4)
        return PixelFormat::Indexed4;
    return PixelFormat::Indexed8;
}

const char* qtFormatKey(ImageFileFormat format) noexcept
{
    switch (format) {
    case ImageFileFormat::Png: return "png";
    case ImageFileFormat::Jpeg: return "jpeg";
    case ImageFileFormat::Tiff: return "tiff";
    default: return "";
    }
}

// Qt's limit is one setting for the whole program; it is set once, before
// the first image is read, rather than written again by every thread.
void raiseAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(MaxImageMegabytes); });
}

// True when the picture Qt would decode needs more memory than its limit
// allows, so that a failed read is reported as too large.
bool overQtLimit(QImageReader& reader, QSize size)
{
    if (!size.isValid())
        return false;
    const int bits = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    const std::uint64_t bytes = static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height())
        * static_cast<std::uint64_t>(bits > 0 ? bits : 32) / 8;
    return bytes > (static_cast<std::uint64_t>(MaxImageMegabytes) << 20);
}

} // namespace

Image decodeWithQt(std::span<const std::uint8_t> file, ImageFileFormat format)
{
    raiseAllocationLimit();
    const std::string name = formatName(format);
    if (format == ImageFileFormat::Jpeg && !jpegComplete(file))
        throw DecodeError("truncated JPEG file: no end-of-image mark");

    // Qt reads the caller's bytes in place.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                               static_cast<qsizetype>(file.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormatKey(format));
    reader.setAutoDetectImageFormat(false); // this format's reader and no other
    reader.setAutoTransform(false);         // the pixels as stored, not turned by EXIF data

    const QSize size = reader.size();
    if (size.isValid() && !imageSizeAllowed(size.width(), size.height()))
        throw DecodeError(imageTooLargeReason(size.width(), size.height()));
    const QImage image = reader.read();
    if (image.isNull()) {
        if (overQtLimit(reader, size))
            throw DecodeError(imageTooLargeReason(size.width(), size.height()));
        const std::string detail = reader.errorString().toStdString();
        if (reader.error() == QImageReader::UnsupportedFormatError)
            throw DecodeError("not a readable " + name + " image, or no " + name + " reader installed (" + detail
                              + ")");
        throw DecodeError("damaged or truncated image data (" + detail + ")");
    }
    const std::optional<PixelFormat> palette
        = format == ImageFileFormat::Png ? pngPaletteFormat(file) : std::nullopt;
    return toEngineImage(image, palette.value_or(formatFor(image)));
}

} // namespace kvindo
