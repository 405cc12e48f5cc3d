#include "app/widgets/PictureView.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include <utility>

namespace kvindo::app {
namespace {

// The marks' lines in view pixels, and how much of a filled mark's colour
// covers the picture inside it.
constexpr qreal MarkLineWidth = 2;
constexpr int MarkFillAlpha = 70;

// A label's text height in view pixels, its box's padding around the text
// and its frame, and how far the box stands off its outline's corner.
constexpr int LabelPixels = 15;
constexpr int LabelPadding = 3;
constexpr qreal LabelFrameWidth = 2;
constexpr qreal LabelGap = 2;
const QColor LabelBox(20, 20, 20);

} // namespace

PictureView::PictureView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::setPicture(const QImage& picture, QList<PictureMark> marks)
{
    m_picture = picture;
    m_marks = std::move(marks);
    m_notice.clear();
    m_scaled = QPixmap();
    update();
}

void PictureView::clear()
{
    m_picture = QImage();
    m_marks.clear();
    m_notice.clear();
    m_scaled = QPixmap();
    update();
}

void PictureView::setNotice(const QString& text)
{
    m_picture = QImage();
    m_marks.clear();
    m_scaled = QPixmap();
    m_notice = text;
    update();
}

QRect PictureView::pictureRect() const
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return {};
    QSize shown = m_picture.size();
    if (shown.width() > width() || shown.height() > height())
        shown.scale(size(), Qt::KeepAspectRatio);
    shown = shown.expandedTo(QSize(1, 1));
    return {QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown};
}

void PictureView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));

    if (!m_picture.isNull()) {
        const QRect target = pictureRect();
        if (target.size() == m_picture.size()) {
            painter.drawImage(target.topLeft(), m_picture);
        } else {
            // Scaled for the device pixels, so that the picture stays sharp
            // on screens with more than one pixel per point.
            const qreal ratio = devicePixelRatioF();
            const QSize pixels = (QSizeF(target.size()) * ratio).toSize();
            if (m_scaled.isNull() || m_scaled.size() != pixels) {
                m_scaled = QPixmap::fromImage(
                    m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                m_scaled.setDevicePixelRatio(ratio);
            }
            painter.drawPixmap(target.topLeft(), m_scaled);
        }
        paintMarks(painter, target);
        return;
    }

    if (!m_notice.isEmpty()) {
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, m_notice);
    }
}

void PictureView::paintMarks(QPainter& painter, const QRect& target) const
{
    if (m_marks.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(target);
    // Picture pixels to the view: the marks follow the picture's scale,
    // their lines keep their width.
    painter.translate(target.topLeft());
    painter.scale(qreal(target.width()) / m_picture.width(), qreal(target.height()) / m_picture.height());
    for (const PictureMark& mark : m_marks) {
        QPen pen(mark.colour, MarkLineWidth, mark.dashed ? Qt::DashLine : Qt::SolidLine);
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        QColor fill = mark.colour;
        fill.setAlpha(MarkFillAlpha);
        painter.setBrush(mark.filled ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawPolygon(mark.outline);
    }
    painter.restore();
    // Over every outline, so that none crosses a label.
    for (const PictureMark& mark : m_marks)
        if (!mark.label.isEmpty() && !mark.outline.isEmpty())
            paintLabel(painter, target, mark);
}

void PictureView::paintLabel(QPainter& painter, const QRect& target, const PictureMark& mark) const
{
    const qreal scaleX = qreal(target.width()) / m_picture.width();
    const qreal scaleY = qreal(target.height()) / m_picture.height();
    // The outline in view pixels, without a closing point that repeats the
    // first, and its corner nearest the picture's top left.
    QPolygonF outline;
    for (const QPointF& point : mark.outline)
        outline << QPointF(target.left() + point.x() * scaleX, target.top() + point.y() * scaleY);
    if (outline.size() > 1 && outline.isClosed())
        outline.removeLast();
    const qsizetype count = outline.size();
    qsizetype nearest = 0;
    for (qsizetype k = 1; k < count; ++k)
        if (outline[k].x() + outline[k].y() < outline[nearest].x() + outline[nearest].y())
            nearest = k;
    const QPointF corner = outline[nearest];
    // Into the outline along the corner's bisector, so that the box lies
    // inside a tilted note as inside a straight one.
    const auto unit = [](QPointF v) {
        const qreal length = std::hypot(v.x(), v.y());
        return length > 0 ? v / length : QPointF();
    };
    QPointF inward = unit(unit(outline[(nearest + count - 1) % count] - corner)
                          + unit(outline[(nearest + 1) % count] - corner));
    if (inward.isNull())
        inward = QPointF(M_SQRT1_2, M_SQRT1_2);

    QFont font = painter.font();
    font.setPixelSize(LabelPixels);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int height = metrics.height() + 2 * LabelPadding;
    const int width = std::max(height, metrics.horizontalAdvance(mark.label) + 2 * LabelPadding);
    const QPointF centre = corner + inward * (std::hypot(width, height) / 2 + LabelGap);
    // Never past the picture's edges (its top left first where the picture
    // is smaller than the label).
    const int left = qBound(target.left(), qRound(centre.x() - width / 2.0), target.right() + 1 - width);
    const int top = qBound(target.top(), qRound(centre.y() - height / 2.0), target.bottom() + 1 - height);
    const QRectF box(left, top, width, height);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(QPen(mark.colour, LabelFrameWidth));
    painter.setBrush(LabelBox);
    const qreal inset = LabelFrameWidth / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, mark.label);
    painter.restore();
}

} // namespace kvindo::app
