/*
 * Loads and saves images by path, turning every failure into an ImageFileError that carries the
 * path. loadImage opens and checks the file, then tries row-by-row BMP loading. Otherwise it reads
 * the whole file and sends it to the BMP decoder or to Qt by detected format. saveImage picks an
 * encoder by extension, encodes the whole file in memory, and only then creates the output file.
 */
#include "io/ImageFile.h"

#include "io/BmpDecoder.h"
#include "io/BmpFileReading.h"
#include "io/BmpWriter.h"
#include "io/DecodeError.h"
#include "io/FileBytes.h"
#include "io/ImageSignature.h"
#include "io/QImageConversion.h"
#include "io/QtImageReading.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace kvindo {

namespace fs = std::filesystem;

ImageFileError::ImageFileError(const fs::path& file, const std::string& reason)
    : std::runtime_error(file.string() + ": " + reason), m_file(file), m_reason(reason)
{
}

namespace {

// Reads errno at the moment it is called, so it must directly follow the failing call.
std::string systemReason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Only ASCII letters are lowered, so ".BMP" becomes ".bmp" and other bytes stay as they are.
std::string lowerExtension(const fs::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// Qt writes through a QBuffer into the QByteArray, which is then copied into the returned vector.
// `file` serves only the error message.
std::vector<std::uint8_t> encodePng(const Image& image, const fs::path& file)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(toQImage(image)))
        throw ImageFileError(file, "cannot encode PNG: " + writer.errorString().toStdString());
    return {out.cbegin(), out.cend()};
}

} // namespace

Image loadImage(const fs::path& file)
{
    // Opened outside the try: its own ImageFileError already names the file and passes through
    // unwrapped.
    const ReadableFile opened(file);
    try {
        // Scans, uncompressed BMP files, are decoded as they are read;
        // anything else is read whole first.
        if (std::optional<Image> image = loadBmpByRows(opened))
            return std::move(*image);
        // The span from content is valid only while content lives, and both decoders return their
        // Image before it goes.
        const FileBytes content(opened);
        const std::span<const std::uint8_t> bytes = content.bytes();
        const ImageFileFormat format = detectImageFormat(bytes);
        if (format == ImageFileFormat::Unknown)
            throw ImageFileError(file, "not an image file, or not in BMP, PNG, JPEG or TIFF format");
        return format == ImageFileFormat::Bmp ? decodeBmp(bytes) : decodeWithQt(bytes, format);
    } catch (const DecodeError& e) {
        // A DecodeError holds the reason alone, so the path is added here.
        throw ImageFileError(file, e.what());
    } catch (const std::bad_alloc&) {
        throw ImageFileError(file, "not enough memory for the image");
    }
}

void saveImage(const Image& image, const fs::path& file)
{
    if (image.empty())
        throw ImageFileError(file, "cannot save an empty image");
    const std::string ext = lowerExtension(file);
    std::vector<std::uint8_t> encoded;
    try {
        if (ext == ".bmp")
            encoded = encodeBmp(image);
        else if (ext == ".png")
            encoded = encodePng(image, file);
        else
            throw ImageFileError(file, "unsupported output format \"" + file.extension().string()
                                           + "\" (use .bmp or .png)");
    } catch (const std::length_error&) {
        // encodeBmp throws std::length_error when the image's sizes exceed its 32-bit fields.
        throw ImageFileError(file, "image too large for a BMP file");
    } catch (const std::bad_alloc&) {
        throw ImageFileError(file, "not enough memory to encode the image");
    }

    // The file is opened only once encoding has succeeded, so a failed encoding leaves an existing
    // file untouched.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw ImageFileError(file, systemReason("cannot create"));
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    // Closing flushes the stream, so write errors that surface at the flush are caught by the
    // check below.
    out.close();
    if (!out)
        throw ImageFileError(file, systemReason("cannot write"));
}

} // namespace kvindo
