#include "app/widgets/PictureView.h"

#include <QPainter>

#include <utility>

namespace kvindo::app {
namespace {

// The marks' lines in view pixels, and how much of a filled mark's colour
// covers the picture inside it.
constexpr qreal MarkLineWidth = 2;
constexpr int MarkFillAlpha = 70;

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
        QPen pen(mark.colour, MarkLineWidth);
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        QColor fill = mark.colour;
        fill.setAlpha(MarkFillAlpha);
        painter.setBrush(mark.filled ? QBrush(fill) : QBrush(Qt::NoBrush));
        painter.drawPolygon(mark.outline);
    }
    painter.restore();
}

} // namespace kvindo::app
