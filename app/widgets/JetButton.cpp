#include "app/widgets/JetButton.h"

#include <QEnterEvent>
#include <QPainter>

#include <algorithm>

namespace kvindo::app {

namespace {

constexpr int stateCount = 4;
constexpr int side = 25;

} // namespace

JetButton::JetButton(const QImage& strip, const QString& caption, const QFont& font, const QColor& colour,
                     QWidget* parent)
    : QAbstractButton(parent)
    , m_strip(strip)
    , m_colour(colour)
{
    setText(caption);
    setFont(font);
    setFixedSize(side, side);
    // Title-bar buttons: a click must not take the focus from the page.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

int JetButton::stateIndex() const
{
    if (!isEnabled())
        return 1;
    if (isDown())
        return 2;
    if (m_hovered)
        return 3;
    return 0;
}

void JetButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The strip holds its four states side by side; a strip of another size
    // than 100 x 25 is cut in four all the same and fitted to the button.
    if (!m_strip.isNull()) {
        const int cell = m_strip.width() / stateCount;
        const QRect source(stateIndex() * cell, 0, cell, m_strip.height());
        painter.drawImage(rect(), m_strip, source);
    }

    if (!text().isEmpty()) {
        QColor colour = m_colour;
        if (!isEnabled())
            colour.setAlphaF(colour.alphaF() * 0.5);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

bool JetButton::hitButton(const QPoint& pos) const
{
    // Only the round face takes clicks: the centre of the pixel must lie
    // inside the circle inscribed in the square.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0;
    const QPointF offset = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void JetButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void JetButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace kvindo::app
