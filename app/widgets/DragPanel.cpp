#include "app/widgets/DragPanel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace kvindo::app {

namespace {

QColor blend(const QColor& from, const QColor& to, double share)
{
    const auto mix = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

DragPanel::DragPanel(const QColor& top, const QColor& bottom, Bevel bevel, QWidget* parent)
    : QFrame(parent)
    , m_top(top)
    , m_bottom(bottom)
    , m_bevel(bevel)
{
    // A one-pixel panel frame keeps the children's contents rectangle clear
    // of the bevel; the frame itself is painted here, not by the style.
    setFrameStyle(QFrame::Panel | (bevel == Bevel::Raised ? QFrame::Raised : QFrame::Sunken));
    setLineWidth(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DragPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_top);
    gradient.setColorAt(1, m_bottom);
    painter.fillRect(rect(), gradient);

    const QColor light = blend(m_top, Qt::white, 0.6);
    const QColor dark = blend(m_bottom, Qt::black, 0.4);
    const bool raised = m_bevel == Bevel::Raised;
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(raised ? light : dark);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(raised ? dark : light);
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 1, right, bottom);
}

void DragPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget* top = window();
    m_grab = event->globalPosition().toPoint() - top->pos();
    // The window manager moves the window itself when it can (it knows the
    // screen edges and the other windows); without one the move is ours.
    QWindow* handle = top->windowHandle();
    m_dragging = !(handle && handle->startSystemMove());
}

void DragPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    event->accept();
    window()->move(event->globalPosition().toPoint() - m_grab);
}

void DragPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace kvindo::app
