#pragma once

#include <QImage>

namespace kvindo::notegen {
class NoteStudio;
}

namespace kvindo::artwork {

// The program's icon, 256 x 256 with alpha: two generated notes on a dark
// rounded tile, a reading glass enlarging the front one's red serial number.
// The dark tile and the glass's thick rim keep it recognisable at 32 pixels.
inline constexpr int IconSize = 256;

[[nodiscard]] QImage paintAppIcon(const notegen::NoteStudio& studio);

} // namespace kvindo::artwork
