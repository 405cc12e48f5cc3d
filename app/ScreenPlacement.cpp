/*
 * Centres a window's frame on the free area of its screen, and does nothing when the window has no
 * screen.
 */
#include "app/ScreenPlacement.h"

#include <QScreen>
#include <QWidget>

namespace kvindo::app {

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace kvindo::app
