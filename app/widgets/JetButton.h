#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>

namespace kvindo::app {

// A round picture button drawn from a strip of four 25 x 25 state images
// side by side: up, disabled, down, mouse over. The caption is drawn centred
// over the image in its own font and colour. Only the circle inside the
// square takes clicks.
class JetButton : public QAbstractButton {
    Q_OBJECT
public:
    // strip: 100 x 25 pixels (four states); caption drawn in font and colour.
    JetButton(const QImage& strip, const QString& caption, const QFont& font, const QColor& colour,
              QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {25, 25}; }

    // The state image the button shows now: 0 up, 1 disabled, 2 down, 3 over.
    [[nodiscard]] int stateIndex() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage m_strip;
    QColor m_colour;
    bool m_hovered = false;
};

} // namespace kvindo::app
