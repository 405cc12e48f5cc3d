#pragma once

#include <QPushButton>

namespace kvindo::app {

// A push button of the command bar: a vertical gradient from white to
// RGB (192, 220, 192), gray when disabled, black text in the window's font,
// a thin frame and a dotted focus rectangle, a darker face while pressed.
// Space, Return and Enter click it when it has the keyboard focus.
class GradBtn : public QPushButton {
    Q_OBJECT
public:
    explicit GradBtn(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace kvindo::app
