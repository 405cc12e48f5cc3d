#include "app/widgets/CollapsibleSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

#include <algorithm>

namespace kvindo::app {

namespace {

constexpr int handleThickness = 8;
// The length of the hot zone along the handle.
constexpr int hotZoneLength = 60;
// How far the mouse may wander between press and release for a click.
constexpr int clickSlop = 3;

enum class Direction { Left, Right, Up, Down };

constexpr int arrowDepth = 4;
constexpr int arrowBase = 2 * arrowDepth - 1;

// A small pixel-exact triangle, four pixels deep and seven wide, whose box
// starts at the given corner: it sits centred across an 8-pixel handle.
void drawArrow(QPainter& painter, QPoint corner, Direction direction)
{
    for (int step = 0; step < arrowDepth; ++step) {
        const int span = arrowBase - 2 * step;
        switch (direction) {
        case Direction::Right:
            painter.fillRect(corner.x() + step, corner.y() + step, 1, span, painter.brush());
            break;
        case Direction::Left:
            painter.fillRect(corner.x() + arrowDepth - 1 - step, corner.y() + step, 1, span, painter.brush());
            break;
        case Direction::Down:
            painter.fillRect(corner.x() + step, corner.y() + step, span, 1, painter.brush());
            break;
        case Direction::Up:
            painter.fillRect(corner.x() + step, corner.y() + arrowDepth - 1 - step, span, 1, painter.brush());
            break;
        }
    }
}

int along(Qt::Orientation orientation, QSize size)
{
    return orientation == Qt::Horizontal ? size.width() : size.height();
}

// The smallest size the splitter leaves a panel: its minimum size where set,
// its minimum size hint otherwise.
int smallestSize(Qt::Orientation orientation, const QWidget* panel)
{
    const int fixed = along(orientation, panel->minimumSize());
    return fixed > 0 ? fixed : std::max(0, along(orientation, panel->minimumSizeHint()));
}

} // namespace

// The handle between the two panels: flat, with the hot zone and its arrows
// in the middle. A click in the hot zone toggles the controlled panel; a
// press anywhere that moves further than a click resizes as usual.
class CollapsibleSplitter::Handle : public QSplitterHandle {
public:
    Handle(Qt::Orientation orientation, CollapsibleSplitter* owner)
        : QSplitterHandle(orientation, owner)
        , m_owner(owner)
    {
        setMouseTracking(true);
    }

    [[nodiscard]] QRect hotZone() const
    {
        // A vertical bar for a horizontal splitter, and the other way round.
        const bool bar = orientation() == Qt::Horizontal;
        const int length = bar ? height() : width();
        const int zone = std::min(hotZoneLength, length);
        const int start = (length - zone) / 2;
        return bar ? QRect(0, start, width(), zone) : QRect(start, 0, zone, height());
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHot(bool hot);
    [[nodiscard]] Direction arrowDirection() const;

    CollapsibleSplitter* m_owner;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_pressInZone = false;
    bool m_dragging = false;
    bool m_hot = false;
};

Direction CollapsibleSplitter::Handle::arrowDirection() const
{
    // The arrows show where a click moves the handle: towards the controlled
    // panel while it is open, away from it when it is collapsed.
    bool towardsEnd = m_owner->controlledSide() == Side::Second;
    if (m_owner->isCollapsed())
        towardsEnd = !towardsEnd;
    if (m_owner->arrowsReversed())
        towardsEnd = !towardsEnd;
    if (orientation() == Qt::Horizontal)
        return towardsEnd ? Direction::Right : Direction::Left;
    return towardsEnd ? Direction::Down : Direction::Up;
}

void CollapsibleSplitter::Handle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const bool bar = orientation() == Qt::Horizontal;
    painter.fillRect(rect(), QColor(224, 224, 224));
    painter.setPen(QColor(204, 204, 204));
    if (bar) {
        painter.drawLine(0, 0, 0, height() - 1);
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    } else {
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }

    const QRect zone = hotZone();
    const bool pressedInZone = m_pressed && m_pressInZone && !m_dragging;
    QColor fill(206, 206, 206);
    QColor edge(180, 180, 180);
    QColor arrows(92, 92, 92);
    if (m_hot || pressedInZone) {
        fill = pressedInZone ? QColor(160, 190, 232) : QColor(188, 210, 240);
        edge = QColor(104, 138, 190);
        arrows = QColor(24, 52, 108);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(edge);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(zone).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Three arrows spread along the zone, centred across the handle.
    painter.setBrush(arrows);
    const Direction direction = arrowDirection();
    const int spacing = std::min(16, zone.width() > zone.height() ? zone.width() / 4 : zone.height() / 4);
    for (int index = -1; index <= 1; ++index) {
        const QPoint centre = zone.center() + (bar ? QPoint(0, index * spacing) : QPoint(index * spacing, 0));
        const QPoint corner = bar ? QPoint(zone.x() + (zone.width() - arrowDepth) / 2, centre.y() - arrowDepth + 1)
                                  : QPoint(centre.x() - arrowDepth + 1, zone.y() + (zone.height() - arrowDepth) / 2);
        drawArrow(painter, corner, direction);
    }
}

void CollapsibleSplitter::Handle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
        m_pressInZone = hotZone().contains(m_pressPos);
        // Outside the hot zone every move resizes at once; inside it the
        // mouse must first leave the click's slop.
        m_dragging = !m_pressInZone;
        m_owner->handlePressed();
        update();
    }
    QSplitterHandle::mousePressEvent(event);
}

void CollapsibleSplitter::Handle::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        setHot(hotZone().contains(pos));
        return;
    }
    if (!m_dragging) {
        if ((pos - m_pressPos).manhattanLength() <= clickSlop)
            return;
        m_dragging = true;
        setHot(false);
    }
    QSplitterHandle::mouseMoveEvent(event);
}

void CollapsibleSplitter::Handle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QSplitterHandle::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const bool dragged = m_dragging;
    const bool click = !dragged && m_pressInZone && hotZone().contains(pos);
    m_pressed = false;
    m_dragging = false;
    // Only a drag goes to the splitter's own handling: a click has not moved
    // the handle and must not move it now (a rubber-band splitter would).
    if (dragged)
        QSplitterHandle::mouseReleaseEvent(event);
    if (click)
        m_owner->toggle();
    setHot(rect().contains(pos) && hotZone().contains(pos));
    update();
}

void CollapsibleSplitter::Handle::leaveEvent(QEvent* event)
{
    if (!m_pressed)
        setHot(false);
    QSplitterHandle::leaveEvent(event);
}

void CollapsibleSplitter::Handle::setHot(bool hot)
{
    if (hot == m_hot)
        return;
    m_hot = hot;
    if (hot)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    update();
}

CollapsibleSplitter::CollapsibleSplitter(Qt::Orientation orientation, Side controlled, QWidget* parent)
    : QSplitter(orientation, parent)
    , m_controlled(controlled)
{
    setHandleWidth(handleThickness);
    // A click in the hot zone relies on the handle not moving between press
    // and release, which only live resizing guarantees.
    setOpaqueResize(true);
    connect(this, &QSplitter::splitterMoved, this, &CollapsibleSplitter::onSplitterMoved);
}

void CollapsibleSplitter::setArrowsReversed(bool reversed)
{
    m_arrowsReversed = reversed;
    if (count() > 1)
        handle(1)->update();
}

bool CollapsibleSplitter::isCollapsed() const
{
    if (count() != 2)
        return false;
    const QList<int> current = sizes();
    // Before the first layout every panel reads 0: the state is the one
    // collapse() and expand() set.
    if (current[0] + current[1] <= 0)
        return m_collapsed;
    return current[controlledIndex()] == 0;
}

void CollapsibleSplitter::collapse()
{
    ensurePanelRoles();
    if (count() != 2 || isCollapsed())
        return;
    const int controlled = controlledIndex();
    QList<int> current = sizes();
    // The sizes of a splitter not shown yet come from a provisional layout;
    // a size to restore set for it stays.
    if (current[controlled] > 0 && (isVisible() || m_rememberedSize <= 0))
        m_rememberedSize = current[controlled];
    current[1 - controlled] += current[controlled];
    current[controlled] = 0;
    setSizes(current);
    setCollapsedState(true);
}

void CollapsibleSplitter::expand()
{
    ensurePanelRoles();
    if (count() != 2 || !isCollapsed())
        return;
    const int controlled = controlledIndex();
    const int other = 1 - controlled;
    int wanted = m_rememberedSize;
    if (wanted <= 0) {
        const QWidget* panel = widget(controlled);
        wanted = std::max(along(orientation(), panel->sizeHint()), smallestSize(orientation(), panel));
        if (wanted <= 0)
            wanted = 100;
    }
    QList<int> current = sizes();
    const int total = current[0] + current[1];
    if (total > 0) {
        const int room = total - smallestSize(orientation(), widget(other));
        current[controlled] = std::clamp(wanted, 1, std::max(1, room));
        current[other] = total - current[controlled];
    } else {
        // Not laid out yet: the other panel stretches over whatever is left.
        current[controlled] = wanted;
        current[other] = 1;
    }
    setSizes(current);
    setCollapsedState(false);
}

void CollapsibleSplitter::toggle()
{
    if (isCollapsed())
        expand();
    else
        collapse();
}

void CollapsibleSplitter::setRestoreSize(int size)
{
    m_rememberedSize = size;
}

QRect CollapsibleSplitter::hotZone() const
{
    if (count() < 2)
        return {};
    const auto* bar = dynamic_cast<const Handle*>(handle(1));
    return bar ? bar->hotZone() : QRect();
}

QSplitterHandle* CollapsibleSplitter::createHandle()
{
    return new Handle(orientation(), this);
}

bool CollapsibleSplitter::event(QEvent* event)
{
    // The panels arrive through addWidget(), which tells a subclass nothing;
    // their roles are settled with the first event after the second one.
    ensurePanelRoles();
    return QSplitter::event(event);
}

void CollapsibleSplitter::ensurePanelRoles()
{
    if (count() != 2 || (widget(0) == m_rolesFirst && widget(1) == m_rolesSecond))
        return;
    m_rolesFirst = widget(0);
    m_rolesSecond = widget(1);
    const int controlled = controlledIndex();
    setCollapsible(controlled, true);
    setCollapsible(1 - controlled, false);
    setStretchFactor(controlled, 0);
    setStretchFactor(1 - controlled, 1);
}

void CollapsibleSplitter::handlePressed()
{
    ensurePanelRoles();
    if (count() == 2)
        m_sizeAtPress = sizes()[controlledIndex()];
}

void CollapsibleSplitter::onSplitterMoved()
{
    if (count() != 2)
        return;
    const bool collapsed = sizes()[controlledIndex()] == 0;
    // A drag that closes the panel leaves the size it had when the drag
    // began for the next click to restore.
    if (collapsed && !m_collapsed && m_sizeAtPress > 0)
        m_rememberedSize = m_sizeAtPress;
    setCollapsedState(collapsed);
}

void CollapsibleSplitter::setCollapsedState(bool collapsed)
{
    if (count() > 1)
        handle(1)->update();
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    emit collapsedChanged(collapsed);
}

} // namespace kvindo::app
