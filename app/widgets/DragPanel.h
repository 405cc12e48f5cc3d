#pragma once

#include <QColor>
#include <QFrame>
#include <QPoint>

namespace kvindo::app {

// A bar painted with a vertical gradient between two colours and a one-pixel
// bevel (raised or lowered). Pressing the left mouse button on the bar, or
// on a child that leaves mouse presses to its parent (a QLabel does), and
// dragging moves the bar's top-level window: through the window system
// (QWindow::startSystemMove) where it takes the move, by moving the window
// in the mouse handlers where it refuses (no window manager).
class DragPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { Raised, Lowered };

    DragPanel(const QColor& top, const QColor& bottom, Bevel bevel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_top;
    QColor m_bottom;
    Bevel m_bevel;
    bool m_dragging = false;
    // Where the press was, relative to the window's top left.
    QPoint m_grab;
};

} // namespace kvindo::app
