#include "io/ImageFile.h"

#include "io/BmpHeader.h"
#include "io/BmpWriter.h"
#include "io/QImageConversion.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

namespace kvindo {

namespace fs = std::filesystem;

ImageFileError::ImageFileError(const fs::path& file, const std::string& reason)
    : std::runtime_error(file.string() + ": " + reason), m_file(file), m_reason(reason)
{
}

namespace {

std::string systemReason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// The whole file in memory. Reading it here rather than through QFile keeps
// file names that are not valid UTF-8 working, and gives the header checks
// below the bytes they need.
QByteArray readWholeFile(const fs::path& file)
{
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found)
        throw ImageFileError(file, "file not found");
    if (status.type() == fs::file_type::none)
        throw ImageFileError(file, "cannot access: " + ec.message());
    if (fs::is_directory(status))
        throw ImageFileError(file, "is a directory, not an image file");
    if (!fs::is_regular_file(status))
        throw ImageFileError(file, "not a regular file");

    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in)
        throw ImageFileError(file, systemReason("cannot open"));
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw ImageFileError(file, systemReason("cannot read"));
    if (size == 0)
        throw ImageFileError(file, "empty file");
    if (size > std::streamoff{1} << 30)
        throw ImageFileError(file, "file too large for an image (over 1 GiB)");
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    in.seekg(0);
    if (!in.read(bytes.data(), size))
        throw ImageFileError(file, systemReason("cannot read"));
    return bytes;
}

std::span<const std::uint8_t> asBytes(const QByteArray& data) noexcept
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

bool hasJpegSignature(std::span<const std::uint8_t> b) noexcept
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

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
// become 4. Empty for other PNGs and other files.
std::optional<PixelFormat> pngPaletteFormat(std::span<const std::uint8_t> b) noexcept
{
    static constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 29 || std::memcmp(b.data(), Signature, 8) != 0 || std::memcmp(b.data() + 12, "IHDR", 4) != 0)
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

// What the file's own bytes say, where Qt's decoded image does not show it.
struct FileFacts {
    std::optional<PixelFormat> format; // the file's depth, when known
    std::vector<Colour> bmpTable;      // an indexed BMP's colour table in the file's order
};

// Checks what Qt's decoders let pass (a cut-off BMP or JPEG decodes without
// an error) and finds the depth and table the file itself has.
FileFacts inspectHeader(const fs::path& file, std::span<const std::uint8_t> bytes)
{
    if (hasBmpSignature(bytes)) {
        const std::optional<BmpHeader> header = parseBmpHeader(bytes);
        if (!header)
            throw ImageFileError(file, "damaged or truncated BMP header");
        if (!bmpPixelDataComplete(*header, bytes))
            throw ImageFileError(file, "truncated BMP file: the pixel data ends early");
        return {bmpPixelFormat(*header), bmpColourTable(*header, bytes)};
    }
    if (hasJpegSignature(bytes)) {
        if (!jpegComplete(bytes))
            throw ImageFileError(file, "truncated JPEG file: no end-of-image mark");
        return {};
    }
    return {pngPaletteFormat(bytes), {}};
}

// Qt hands a 1-bit BMP over with its two colours swapped and its pixels
// inverted when the first colour is the darker. The pixels look the same;
// this puts back the file's indices and table order.
void restoreFileTable(Image& image, const std::vector<Colour>& fileTable)
{
    const std::vector<Colour>& decoded = image.colourTable();
    if (!isIndexed(image.format()) || fileTable.empty() || decoded == fileTable)
        return;
    std::array<std::uint8_t, 256> toFileIndex{};
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const auto it = std::find(fileTable.begin(), fileTable.end(), decoded[i]);
        if (it == fileTable.end())
            return; // not a reordering; keep what Qt decoded
        toFileIndex[i] = static_cast<std::uint8_t>(it - fileTable.begin());
    }
    for (std::size_t i = decoded.size(); i < toFileIndex.size(); ++i)
        toFileIndex[i] = static_cast<std::uint8_t>(i);
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x)
            p[x] = toFileIndex[p[x]];
    }
    image.setColourTable(fileTable);
}

QImage decode(const fs::path& file, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false); // the pixels as stored, not turned by EXIF data
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        throw ImageFileError(file, "not an image file, or an unsupported image format");
    case QImageReader::InvalidDataError:
        throw ImageFileError(file, "damaged or truncated image data (" + reader.errorString().toStdString() + ")");
    default:
        throw ImageFileError(file, "cannot decode the image: " + reader.errorString().toStdString());
    }
}

std::string lowerExtension(const fs::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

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
    QByteArray bytes = readWholeFile(file);
    const FileFacts facts = inspectHeader(file, asBytes(bytes));
    const QImage decoded = decode(file, bytes);
    try {
        Image image = toEngineImage(decoded, facts.format.value_or(formatFor(decoded)));
        restoreFileTable(image, facts.bmpTable);
        return image;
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
        throw ImageFileError(file, "image too large for a BMP file");
    } catch (const std::bad_alloc&) {
        throw ImageFileError(file, "not enough memory to encode the image");
    }

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw ImageFileError(file, systemReason("cannot create"));
    out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    out.close();
    if (!out)
        throw ImageFileError(file, systemReason("cannot write"));
}

} // namespace kvindo
