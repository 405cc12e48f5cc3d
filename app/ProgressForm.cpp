#include "app/ProgressForm.h"

#include "app/ScreenPlacement.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>
#include <QShowEvent>

#include <algorithm>

namespace kvindo::app {
namespace {

constexpr QSize FormSize(399, 253);
const QColor LeftColour(0, 0, 128);    // navy: the files still to read
const QColor DoneColour(255, 255, 0);  // yellow: the files read
const QColor CentreColour(72, 72, 72);
const QColor EdgeColour(192, 192, 192);

} // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(QStringLiteral("ProgressForm"));
    setFixedSize(FormSize);
    setCursor(Qt::WaitCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window is the oval inside its rectangle; the corners are cut away.
    setMask(QRegion(QRect(QPoint(1, 1), QPoint(width() - 2, height() - 2)), QRegion::Ellipse));
}

void TProgressForm::SetProgress(int done, int total)
{
    m_total = std::max(total, 0);
    m_done = std::clamp(done, 0, m_total);
    m_slices.clear();
    m_slices.push_back({double(m_total - m_done), LeftColour});
    m_slices.push_back({double(m_done), DoneColour});
    // A batch run calls this between files, from the GUI thread: paint now
    // and let the event loop run once so that the other windows repaint too.
    repaint();
    QCoreApplication::processEvents();
}

PieLayout TProgressForm::pieLayout() const
{
    return layoutPie3D(pieArea());
}

// The pie keeps clear of the oval's rim: a band of background all round
// frames it, and the area keeps the window's proportions.
QRectF TProgressForm::pieArea() const
{
    return QRectF(rect()).adjusted(width() * 0.1, height() * 0.1, -width() * 0.1, -height() * 0.1);
}

void TProgressForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        centreOnScreen(this);
    QWidget::showEvent(event);
}

void TProgressForm::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    paintPie3D(painter, pieArea(), m_slices);
}

// The oval's face: a radial gradient spread over the window's ellipse, with
// a thin dark rim along the cut edge so that the oval ends cleanly.
void TProgressForm::paintBackground(QPainter& painter) const
{
    painter.fillRect(rect(), EdgeColour);
    const QRectF oval = QRectF(rect()).adjusted(1, 1, -2, -2);
    QRadialGradient gradient(QPointF(0, 0), 1.0);
    gradient.setStops({{0.0, CentreColour}, {1.0, EdgeColour}});
    QBrush brush(gradient);
    QTransform spread;
    spread.translate(oval.center().x(), oval.center().y());
    spread.scale(oval.width() / 2, oval.height() / 2);
    brush.setTransform(spread);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(brush);
    painter.drawEllipse(oval.adjusted(0.75, 0.75, -0.75, -0.75));
}

} // namespace kvindo::app
