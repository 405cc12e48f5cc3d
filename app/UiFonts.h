#pragma once

#include <QFont>

namespace kvindo::app {

// The fonts of the windows, mapped to faces Debian has.

// The windows' own text: a sans serif at 8 points.
[[nodiscard]] QFont uiFont();
// The About button's "A": a script face, italic, 13 pixels.
[[nodiscard]] QFont scriptButtonFont();
// The minimise and exit buttons' captions: a bold sans, 13 pixels.
[[nodiscard]] QFont symbolButtonFont();

} // namespace kvindo::app
