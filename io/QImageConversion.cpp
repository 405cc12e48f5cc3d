/*
 * Moves pixels between Qt's QImage and the engine's Image in both directions. On the way in,
 * toEngineImage settles the target format, correcting an indexed request the QImage cannot meet.
 * It then hands off to indexedFrom, which copies one index byte per pixel plus the colour table,
 * or to directFrom, which first brings the QImage to 32-bit ARGB and then packs each pixel into
 * the asked layout. On the way out, toQImage picks a Qt format per engine format, fills it row by
 * row and attaches the colour table last for indexed images.
 */
#include "io/QImageConversion.h"

#include <cstring>
#include <stdexcept>

namespace kvindo {

namespace {

[[nodiscard]] Colour fromQRgb(QRgb c) noexcept { return makeColour(qRed(c), qGreen(c), qBlue(c)); }
[[nodiscard]] QRgb toQRgb(Colour c) noexcept { return qRgb(redOf(c), greenOf(c), blueOf(c)); }

bool isQtIndexed(QImage::Format f) noexcept
{
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

bool isQtGray(QImage::Format f) noexcept
{
    return f == QImage::Format_Grayscale8 || f == QImage::Format_Grayscale16;
}

Image indexedFrom(const QImage& source, PixelFormat format)
{
    // One byte per pixel on both sides after this; Qt keeps the table and
    // the indices when widening 1-bit images, and gray images have none.
    QImage bytes = source;
    std::vector<Colour> table;
    // Gray QImages have no Qt colour table, so 16-bit gray is narrowed to 8 bits and the table is
    // GrayRamp.
    if (isQtGray(source.format())) {
        bytes = source.convertToFormat(QImage::Format_Grayscale8);
        table = GrayRamp();
    } else {
        if (source.format() != QImage::Format_Indexed8)
            bytes = source.convertToFormat(QImage::Format_Indexed8);
        const QList<QRgb> qtTable = bytes.colorTable();
        table.reserve(static_cast<std::size_t>(qtTable.size()));
        for (QRgb c : qtTable)
            table.push_back(fromQRgb(c));
    }
    Image out(format, bytes.width(), bytes.height(), std::move(table));
    // Each row copies width bytes, one index per pixel, for every indexed target depth.
    const auto w = static_cast<std::size_t>(out.width());
    for (int y = 0; y < out.height(); ++y)
        std::memcpy(out.row(y), bytes.constScanLine(y), w);
    return out;
}

// A QImage whose pixels are plain 32-bit ARGB (alpha ignored).
QImage asArgb(const QImage& source)
{
    const QImage::Format f = source.format();
    // Images already at 32 bits per pixel are returned without conversion; any other format is
    // converted, keeping an alpha channel when it has one.
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32)
        return source;
    return source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

Image directFrom(const QImage& source, PixelFormat format)
{
    const QImage argb = asArgb(source);
    Image out(format, argb.width(), argb.height());
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* d = out.row(y);
        // Indexed formats reach the default and throw, but only inside the row loop, so a
        // zero-height image returns without throwing.
        switch (format) {
        case PixelFormat::Rgb24:
            for (int x = 0; x < w; ++x, d += 3) {
                d[0] = static_cast<std::uint8_t>(qRed(s[x]));
                d[1] = static_cast<std::uint8_t>(qGreen(s[x]));
                d[2] = static_cast<std::uint8_t>(qBlue(s[x]));
            }
            break;
        case PixelFormat::Rgb32: {
            Colour* c = out.rowRgb32(y);
            for (int x = 0; x < w; ++x)
                c[x] = fromQRgb(s[x]);
            break;
        }
        case PixelFormat::Rgb555:
            for (int x = 0; x < w; ++x, d += 2) {
                // Each channel keeps its top 5 bits, with red in bits 10 to 14, and the value is
                // stored low byte first. Pure red (255, 0, 0) gives 31 << 10 = 31744, stored as
                // the bytes 0x00, 0x7C.
                const unsigned v = ((qRed(s[x]) >> 3) << 10) | ((qGreen(s[x]) >> 3) << 5) | (qBlue(s[x]) >> 3);
                d[0] = static_cast<std::uint8_t>(v);
                d[1] = static_cast<std::uint8_t>(v >> 8);
            }
            break;
        case PixelFormat::Rgb565:
            for (int x = 0; x < w; ++x, d += 2) {
                // Same as above, except green keeps 6 bits in bits 5 to 10 and red moves to bits
                // 11 to 15; pure green gives 63 << 5 = 2016.
                const unsigned v = ((qRed(s[x]) >> 3) << 11) | ((qGreen(s[x]) >> 2) << 5) | (qBlue(s[x]) >> 3);
                d[0] = static_cast<std::uint8_t>(v);
                d[1] = static_cast<std::uint8_t>(v >> 8);
            }
            break;
        default:
            throw std::logic_error("directFrom: not a direct colour format");
        }
    }
    return out;
}

} // namespace

PixelFormat formatFor(const QImage& image) noexcept
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return PixelFormat::Indexed1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: return PixelFormat::Indexed8;
    case QImage::Format_RGB555: return PixelFormat::Rgb555;
    case QImage::Format_RGB16: return PixelFormat::Rgb565;
    default: return image.hasAlphaChannel() ? PixelFormat::Rgb32 : PixelFormat::Rgb24;
    }
}

Image toEngineImage(const QImage& image, PixelFormat format)
{
    if (isIndexed(format)) {
        const QImage::Format f = image.format();
        // capacity is 2 to the power of the asked bit depth. A Qt indexed image with more table
        // entries than that, or any gray image, is widened to Indexed8. A direct-colour QImage
        // gets formatFor's choice instead, which is never indexed for such an image.
        const auto capacity = std::size_t{1} << bitDepthOf(format);
        if (!isQtIndexed(f) && !isQtGray(f))
            format = formatFor(image);
        else if (isQtGray(f) || static_cast<std::size_t>(image.colorCount()) > capacity)
            format = PixelFormat::Indexed8; // the table would not fit the asked depth
    }
    if (isIndexed(format))
        return indexedFrom(image, format);
    return directFrom(image, format);
}

QImage toQImage(const Image& image)
{
    const int w = image.width();
    const int h = image.height();
    const auto rowBytes = static_cast<std::size_t>(w) * image.bytesPerPixel();
    QImage out;
    switch (image.format()) {
    case PixelFormat::Indexed1: {
        // Format_Mono packs eight pixels per byte, leftmost in the high bit. The scan line is
        // cleared first and only indices with the low bit set become 1; pixel x = 10 sets mask
        // 0x80 >> 2 = 0x20 in byte 1.
        out = QImage(w, h, QImage::Format_Mono);
        out.fill(0);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* s = image.row(y);
            uchar* d = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                if (s[x] & 1u)
                    d[x >> 3] = static_cast<uchar>(d[x >> 3] | (0x80u >> (x & 7)));
        }
        break;
    }
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8:
        // Indexed4 indices also fit 8-bit Qt indices, so both formats copy rowBytes straight.
        out = QImage(w, h, QImage::Format_Indexed8);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), image.row(y), rowBytes);
        break;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565:
        // The colours the engine sees (channels widened by bit replication),
        // not Qt's own widening of its 16-bit formats.
        out = QImage(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y) {
            uchar* d = out.scanLine(y);
            for (int x = 0; x < w; ++x, d += 3) {
                const Colour c = image.pixelInside(x, y);
                d[0] = static_cast<uchar>(redOf(c));
                d[1] = static_cast<uchar>(greenOf(c));
                d[2] = static_cast<uchar>(blueOf(c));
            }
        }
        break;
    case PixelFormat::Rgb24:
        out = QImage(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.scanLine(y), image.row(y), rowBytes);
        break;
    case PixelFormat::Rgb32:
        out = QImage(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const Colour* s = image.rowRgb32(y);
            auto* d = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < w; ++x)
                d[x] = toQRgb(s[x]);
        }
        break;
    }
    // A null QImage for a non-empty size means Qt could not allocate it, and that is reported as
    // bad_alloc.
    if (out.isNull() && w > 0 && h > 0)
        throw std::bad_alloc();
    if (isIndexed(image.format())) {
        QList<QRgb> table;
        for (Colour c : image.colourTable())
            table.push_back(toQRgb(c));
        // Qt's indexed formats look up every pixel's colour in this table; an empty engine table
        // is given a single black entry.
        if (table.isEmpty())
            table.push_back(qRgb(0, 0, 0));
        out.setColorTable(table);
    }
    return out;
}

} // namespace kvindo
