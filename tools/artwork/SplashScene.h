#pragma once

#include <QImage>

namespace kvindo::notegen {
class NoteStudio;
}

namespace kvindo::artwork {

// The splash picture, 628 x 466: four generated notes fanned out on black, a
// reading glass over the red serial number of the top one, and the title
// with the version. It is shown centred in a smaller window, so everything
// keeps at least SplashMargin pixels from the edges.
inline constexpr int SplashWidth = 628;
inline constexpr int SplashHeight = 466;
inline constexpr int SplashMargin = 24;

[[nodiscard]] QImage paintSplash(const notegen::NoteStudio& studio);

} // namespace kvindo::artwork
