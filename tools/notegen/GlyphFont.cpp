/*
 * Loads glyph outlines from a font file and prepares them for drawing digits. A GlyphFont opens
 * the file as a QRawFont at 1000 pixels and takes outlines of the requested characters plus '0'.
 * It measures the top stroke of '0' and grows every outline vertically so that stroke reaches
 * PressStrokeShare of the zero's height. outline and pressFigure hand out the plain and grown
 * sets. textPath lays out any text in the same font, and the UTF-8 helpers convert between
 * std::string and the UTF-32 the font calls take.
 */
#include "tools/notegen/GlyphFont.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

constexpr double FontPixelSize = 1000.0;
// Stretch of the x axis while growing an outline: a round pen of the growth's
// width, drawn in the stretched space, reaches only 1/StretchX as far sideways
// once the space is squeezed back.
constexpr double StretchX = 40.0;

std::string describe(const std::filesystem::path& file) { return "font file " + file.string(); }

} // namespace

std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    std::size_t i = 0;
    // A bad lead byte or a bad continuation byte yields U+FFFD and a restart one byte on. A
    // sequence cut off by the end yields one U+FFFD and stops. For 0xC3 0xA9, the payload bits
    // 00011 and 101001 combine to U+00E9.
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto nb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((nb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (nb & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string out;
    // The length is chosen by range, from one to four bytes, so U+00E9 becomes 0xC3 0xA9.
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

QPainterPath growVertically(const QPainterPath& outline, double amount)
{
    if (amount <= 0.0)
        return outline;
    const QTransform stretch = QTransform::fromScale(StretchX, 1.0);
    QPainterPathStroker stroker;
    stroker.setWidth(amount);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    // A stroke of width amount reaches amount / 2 on each side vertically, but only amount / 80
    // sideways after the inverse stretch. A horizontal stroke therefore thickens by about amount
    // while widths barely change.
    const QPainterPath rim = stroker.createStroke(stretch.map(outline));
    // The rim is united with the original so nothing of the glyph is lost, then simplified to
    // merge the overlaps into one outline.
    QPainterPath grown = outline.united(stretch.inverted().map(rim)).simplified();
    grown.setFillRule(Qt::WindingFill);
    return grown;
}

double topStrokeThickness(const QPainterPath& outline)
{
    const QRectF box = outline.boundingRect();
    // Drawn at about 1000 pixels of height, a stroke is measured to 0.1 %.
    const double scale = 1000.0 / std::max(1.0, box.height());
    // Two pixels of margin keep the outline off the image border; for a box 500 units high, the
    // scale is 2.
    const int w = static_cast<int>(std::ceil(box.width() * scale)) + 4;
    const int h = static_cast<int>(std::ceil(box.height() * scale)) + 4;
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(2.0, 2.0);
        painter.scale(scale, scale);
        painter.translate(-box.left(), -box.top());
        painter.fillPath(outline, Qt::black);
    }
    // Along the middle column, light pixels are skipped from the top and then the dark run is
    // counted as the top stroke. A run of 140 pixels at scale 2 is 70 units, and a column with no
    // dark pixel gives 0.
    const int x = w / 2;
    int y = 0;
    while (y < h && image.constScanLine(y)[x] >= 128)
        ++y;
    const int top = y;
    while (y < h && image.constScanLine(y)[x] < 128)
        ++y;
    return (y - top) / scale;
}

GlyphFont::GlyphFont(const std::filesystem::path& file, std::string_view characters)
    : m_file(file), m_name(file.stem().string())
{
    m_raw = QRawFont(QString::fromStdString(file.string()), FontPixelSize);
    if (!m_raw.isValid())
        throw std::runtime_error("cannot load " + describe(file));

    // '0' is always added because the growth below is measured on it. A repeated character is
    // prepared once.
    const std::u32string wanted = decodeUtf8(characters) + U"0";
    for (const char32_t c : wanted) {
        if (m_plain.contains(c))
            continue;
        const char32_t ucs4[] = {c};
        const QString s = QString::fromUcs4(ucs4, 1);
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(s);
        // Glyph index 0 is the font's missing-glyph entry, so a character the font lacks is
        // refused here.
        if (glyphs.size() != 1 || glyphs.front() == 0)
            throw std::runtime_error(describe(file) + " has no glyph for U+"
                                     + QString::number(static_cast<uint>(c), 16).toUpper().toStdString());
        QPainterPath path = m_raw.pathForGlyph(glyphs.front());
        path.setFillRule(Qt::WindingFill);
        m_plain.emplace(c, path);
    }

    const QPainterPath& zero = m_plain.at(U'0');
    const double height = zero.boundingRect().height();
    // If PressStrokeShare times the zero's height is 70 units and its top stroke measures 50,
    // every character grows by 20. A stroke already thicker than that gives no growth.
    m_growth = std::max(0.0, PressStrokeShare * height - topStrokeThickness(zero));
    for (const auto& [c, path] : m_plain)
        m_press.emplace(c, growVertically(path, m_growth));
}

const QPainterPath& GlyphFont::outline(char32_t c) const
{
    const auto it = m_plain.find(c);
    if (it == m_plain.end())
        throw std::out_of_range(describe(m_file) + ": character not prepared");
    return it->second;
}

const QPainterPath& GlyphFont::pressFigure(char32_t c) const
{
    const auto it = m_press.find(c);
    if (it == m_press.end())
        throw std::out_of_range(describe(m_file) + ": character not prepared");
    return it->second;
}

QPainterPath settled(QPainterPath path)
{
    (void)path.boundingRect();
    (void)path.controlPointRect();
    return path;
}

QPainterPath GlyphFont::textPath(std::u32string_view text) const
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    const QString s = QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
    const QList<quint32> glyphs = m_raw.glyphIndexesForString(s);
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
    double x = 0.0;
    // The pen moves by each glyph's advance at the 1000-pixel size, on a baseline at y 0. A
    // character with glyph 0 draws nothing but still advances the pen.
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i] != 0) {
            QPainterPath g = m_raw.pathForGlyph(glyphs[i]);
            g.translate(x, 0.0);
            out.addPath(g);
        }
        x += advances[i].x();
    }
    return out;
}

} // namespace kvindo::notegen
