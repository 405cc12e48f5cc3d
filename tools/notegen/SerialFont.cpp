#include "tools/notegen/SerialFont.h"

#include "tools/notegen/NoteLayout.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace kvindo::notegen {

namespace {

// A capital counts as one run of columns when each of its inner columns holds
// at least this share of the ink of its darkest column (the zone reader calls
// a column dark from one eighth on).
constexpr double OneRunShare = 0.25;
constexpr double CheckPixelsPerMm = 12.0;

std::u32string allFigures()
{
    std::u32string s = U"0123456789";
    s += SeriesCandidates;
    return s;
}

} // namespace

double weakestColumnShare(const QPainterPath& figure, double pixelsPerMm)
{
    const QRectF box = figure.boundingRect();
    const int w = static_cast<int>(std::ceil(box.width() * pixelsPerMm)) + 2;
    const int h = static_cast<int>(std::ceil(box.height() * pixelsPerMm)) + 2;
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(pixelsPerMm, pixelsPerMm);
        painter.translate(1.0 / pixelsPerMm - box.left(), 1.0 / pixelsPerMm - box.top());
        painter.fillPath(figure, Qt::white);
    }
    std::vector<int> columns(static_cast<std::size_t>(w), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < w; ++x)
            columns[static_cast<std::size_t>(x)] += line[x];
    }
    const int darkest = *std::max_element(columns.begin(), columns.end());
    if (darkest == 0)
        return 0.0;
    // Inner columns: from the first to the last column with half the darkest's ink.
    std::size_t first = 0;
    while (first < columns.size() && columns[first] * 2 < darkest)
        ++first;
    std::size_t last = columns.size() - 1;
    while (last > first && columns[last] * 2 < darkest)
        --last;
    int weakest = darkest;
    for (std::size_t x = first; x <= last; ++x)
        weakest = std::min(weakest, columns[x]);
    return static_cast<double>(weakest) / darkest;
}

SerialFont::SerialFont(const std::filesystem::path& file) : m_font(file, encodeUtf8(allFigures()))
{
    // Digits: one vertical scale from the 0, tops at y = 0 (the 0's overshoot
    // included), all narrowed alike.
    const QRectF zero = m_font.pressFigure(U'0').boundingRect();
    const double sy = layout::CharHeight / zero.height();
    double widest = 0.0;
    for (char32_t d = U'0'; d <= U'9'; ++d)
        widest = std::max(widest, m_font.pressFigure(d).boundingRect().width());
    const double sx = std::min(sy, layout::DigitInkWidth / widest);
    for (char32_t d = U'0'; d <= U'9'; ++d) {
        const QPainterPath& p = m_font.pressFigure(d);
        QTransform t;
        t.scale(sx, sy);
        t.translate(-p.boundingRect().left(), -zero.top());
        m_figures.emplace(d, settled(t.map(p)));
    }

    // Capitals: the same baseline as the digits, the tops of the flat capitals
    // level with the digits' tops.
    const QRectF capital = m_font.pressFigure(U'Н').boundingRect();
    const double baseline = -zero.top() * sy;
    const double cy = baseline / -capital.top();
    for (const char32_t c : SeriesCandidates) {
        const QPainterPath& p = m_font.pressFigure(c);
        const QRectF box = p.boundingRect();
        const double cx = std::min(cy, layout::LetterSlot / box.width());
        QTransform t;
        t.translate(0.0, baseline);
        t.scale(cx, cy);
        t.translate(-box.left(), 0.0);
        QPainterPath letter = t.map(p);
        const QRectF placed = letter.boundingRect();
        const bool level = std::abs(placed.top()) < 0.1 && std::abs(placed.bottom() - layout::CharHeight) < 0.1;
        if (level && weakestColumnShare(letter, CheckPixelsPerMm) >= OneRunShare)
            m_letters.push_back(c);
        m_figures.emplace(c, settled(std::move(letter)));
    }
    if (m_letters.size() < 2)
        throw std::runtime_error("font file " + file.string() + " has too few usable series capitals");
}

const QPainterPath& SerialFont::figure(char32_t c) const
{
    const auto it = m_figures.find(c);
    if (it == m_figures.end())
        throw std::out_of_range("no serial figure for a character");
    return it->second;
}

double SerialFont::inkWidth(char32_t c) const { return figure(c).boundingRect().width(); }

} // namespace kvindo::notegen
