/*
 * Builds a PNG contact sheet of scan thumbnails. Scans are copied pixel by pixel into RGB32
 * QImages and scaled to fit a thumbnail area. The thumbnails are then laid four to a row in fixed
 * cells, each with a caption drawn as glyph outlines of the sans text font.
 */
#include "tools/notegen/ContactSheet.h"

#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GlyphFont.h"
#include "tools/notegen/NoteTexts.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

// A 340 x 270 cell holds a 326 x 236 thumbnail area with a caption strip below it, and four
// columns make the sheet 1360 pixels wide.
constexpr int CellWidth = 340;
constexpr int CellHeight = 270;
constexpr int ThumbWidth = 326;
constexpr int ThumbHeight = 236;
constexpr int Columns = 4;

} // namespace

QImage toQImage(const Image& image)
{
    QImage out(image.width(), image.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = image.pixelInside(x, y);
            line[x] = qRgb(static_cast<int>(redOf(c)), static_cast<int>(greenOf(c)), static_cast<int>(blueOf(c)));
        }
    }
    return out;
}

QImage contactThumbnail(const Image& image)
{
    return toQImage(image).scaled(ThumbWidth, ThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void writeContactSheet(const std::filesystem::path& file, const std::vector<QImage>& thumbnails,
                       const std::vector<std::string>& captions)
{
    // At most ContactSheetCount thumbnails are shown, so there are at most three rows; with none,
    // the sheet is still one blank row.
    const int count = std::min<int>(static_cast<int>(thumbnails.size()), ContactSheetCount);
    const int rows = std::max(1, (count + Columns - 1) / Columns);
    QImage sheetImage(CellWidth * Columns, CellHeight * rows, QImage::Format_RGB32);
    sheetImage.fill(QColor(250, 250, 250));

    const GlyphFont captionFont(textSansFont(), "");
    QPainter painter(&sheetImage);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int i = 0; i < count; ++i) {
        const int cx = (i % Columns) * CellWidth;
        const int cy = (i / Columns) * CellHeight;
        const QImage& thumb = thumbnails[static_cast<std::size_t>(i)];
        // Each thumbnail is centred in its cell across, and in its thumbnail area down, starting 6
        // pixels below the cell top.
        painter.drawImage(cx + (CellWidth - thumb.width()) / 2, cy + 6 + (ThumbHeight - thumb.height()) / 2, thumb);
        // There may be fewer captions than thumbnails, and cells past the last caption get none.
        if (static_cast<std::size_t>(i) < captions.size()) {
            const QPainterPath text = captionFont.textPath(decodeUtf8(captions[static_cast<std::size_t>(i)]));
            const QRectF target(cx + 6, cy + ThumbHeight + 12, CellWidth - 12, 13);
            // The caption outline is mapped by fitInto into a strip 328 by 13 pixels, starting 248
            // pixels below the cell top.
            painter.fillPath(fitInto(text.boundingRect(), target).map(text), QColor(30, 30, 30));
        }
    }
    painter.end();
    if (!sheetImage.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("cannot write contact sheet " + file.string());
}

} // namespace kvindo::notegen
