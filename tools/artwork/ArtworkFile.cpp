/*
 * Encodes a QImage into bytes in memory and writes byte arrays to a file, replacing it; each
 * failure becomes a std::runtime_error naming the file's path.
 */
#include "tools/artwork/ArtworkFile.h"

#include <QBuffer>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace kvindo::artwork {

QByteArray encodeImage(const QImage& image, const ImageEncoding& encoding, const std::filesystem::path& file)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, encoding.format);
    writer.setQuality(encoding.quality);
    writer.setProgressiveScanWrite(encoding.progressive);
    if (!writer.write(image))
        throw std::runtime_error(file.string() + ": cannot encode as " + encoding.format + ": "
                                 + writer.errorString().toStdString());
    return bytes;
}

void writeFileBytes(const std::filesystem::path& file, const QByteArray& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(bytes.constData(), bytes.size());
    if (out)
        out.close();
    // Each step runs only while the stream is still good, so this one check catches a failed open,
    // write or close alike, and errno supplies the system's reason.
    if (!out)
        throw std::runtime_error(file.string() + ": cannot write: " + std::strerror(errno));
}

} // namespace kvindo::artwork
