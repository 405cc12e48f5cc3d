#pragma once

class QWidget;

namespace kvindo::app {

// Moves a top-level window, frame included, to the centre of its screen's
// free area.
void centreOnScreen(QWidget* window);

} // namespace kvindo::app
