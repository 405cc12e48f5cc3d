#include "app/widgets/GradBtn.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace kvindo::app {

namespace {

struct Face {
    QColor top;
    QColor bottom;
};

// The face gradient for the button's state: green-white when enabled,
// turned over and a shade darker while pressed, gray when disabled.
Face faceFor(bool enabled, bool down)
{
    if (!enabled)
        return {QColor(246, 246, 246), QColor(200, 200, 200)};
    if (down)
        return {QColor(172, 200, 172), QColor(236, 244, 236)};
    return {QColor(255, 255, 255), QColor(192, 220, 192)};
}

} // namespace

GradBtn::GradBtn(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void GradBtn::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool enabled = isEnabled();
    const bool down = isDown();
    const bool hot = enabled && (underMouse() || hasFocus());

    // The outline runs through the middle of the border pixels, so the face
    // fills the whole widget and the frame lies over its outermost pixels.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const Face face = faceFor(enabled, down);
    QLinearGradient gradient(0, 1, 0, height() - 1);
    gradient.setColorAt(0, face.top);
    gradient.setColorAt(1, face.bottom);

    QColor frame = enabled ? QColor(140, 140, 140) : QColor(178, 178, 178);
    if (hot || down)
        frame = QColor(72, 72, 72);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(gradient);
    painter.drawRoundedRect(outline, 2, 2);

    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(enabled ? QColor(0, 0, 0) : QColor(128, 128, 128));
        // The caption sinks one pixel while pressed, as a pressed key does.
        const QRect textArea = down ? rect().translated(1, 1) : rect();
        painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }

    if (hasFocus() && enabled) {
        // Pixels on and off in turn, the classic focus rectangle.
        QPen dots(QColor(64, 64, 64), 1, Qt::CustomDashLine);
        dots.setDashPattern({1, 1});
        painter.setPen(dots);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

void GradBtn::keyPressEvent(QKeyEvent* event)
{
    // QPushButton takes Return and Enter only as a dialog's default button;
    // on the command bar a focused button answers them as it answers Space.
    const bool enterKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enterKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void GradBtn::enterEvent(QEnterEvent* event)
{
    update();
    QPushButton::enterEvent(event);
}

void GradBtn::leaveEvent(QEvent* event)
{
    update();
    QPushButton::leaveEvent(event);
}

} // namespace kvindo::app
