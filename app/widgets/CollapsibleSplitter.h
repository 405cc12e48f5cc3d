#pragma once

#include <QSplitter>

namespace kvindo::app {

// A splitter of two panels whose handle has a clickable hot zone in its
// middle (with small arrows): a click there collapses the panel the splitter
// controls, and a second click restores the panel at the size it had before.
// Dragging the handle anywhere resizes as in any splitter. The controlled
// panel keeps its size when the window grows; the other one takes the rest.
class CollapsibleSplitter : public QSplitter {
    Q_OBJECT
public:
    enum class Side { First, Second };

    // Add exactly two widgets; controlled names the one that collapses.
    CollapsibleSplitter(Qt::Orientation orientation, Side controlled, QWidget* parent = nullptr);

    // The arrows of the hot zone point the opposite way (the folder tree's
    // splitter has them so).
    void setArrowsReversed(bool reversed);
    [[nodiscard]] bool arrowsReversed() const noexcept { return m_arrowsReversed; }

    [[nodiscard]] Side controlledSide() const noexcept { return m_controlled; }
    [[nodiscard]] bool isCollapsed() const;
    // Collapses the controlled panel, remembering its size; nothing when it
    // is collapsed already.
    void collapse();
    // Gives the controlled panel back its remembered size (or its size hint
    // when it was collapsed from the start); nothing when it is open.
    void expand();
    void toggle();

    // The size expand() gives the controlled panel when it has none
    // remembered: for a panel that starts collapsed. Collapsing an open panel
    // replaces it with the panel's size then.
    void setRestoreSize(int size);
    [[nodiscard]] int restoreSize() const noexcept { return m_rememberedSize; }

    // The hot zone of the handle, in the handle's coordinates.
    [[nodiscard]] QRect hotZone() const;

signals:
    void collapsedChanged(bool collapsed);

protected:
    QSplitterHandle* createHandle() override;
    bool event(QEvent* event) override;

private:
    class Handle;

    [[nodiscard]] int controlledIndex() const noexcept { return m_controlled == Side::First ? 0 : 1; }
    // Makes the controlled panel collapsible and fixed in size when the
    // splitter grows, the other one neither: once both panels are in.
    void ensurePanelRoles();
    // A press on the handle: the controlled panel's size then is the one a
    // drag that collapses it leaves to restore.
    void handlePressed();
    void onSplitterMoved();
    // Records the state and tells about it when it changed.
    void setCollapsedState(bool collapsed);

    Side m_controlled;
    bool m_arrowsReversed = false;
    int m_rememberedSize = -1;
    bool m_collapsed = false;
    int m_sizeAtPress = -1;
    const QWidget* m_rolesFirst = nullptr;
    const QWidget* m_rolesSecond = nullptr;
};

} // namespace kvindo::app
