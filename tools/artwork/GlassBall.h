#pragma once

#include <QImage>

namespace kvindo::artwork {

// The round glass buttons of the main window: a strip of four 25 x 25 state
// images side by side, in this order. Outside the ball the strip is
// transparent; the program writes a caption over the ball (white or yellow),
// so the body stays mid-dark.
enum class BallState { Up, Disabled, Down, Hover };
enum class BallTint { Gray, Blue };

inline constexpr int BallCell = 25;
inline constexpr int BallStates = 4;

[[nodiscard]] QImage paintGlassBallStrip(BallTint tint);

} // namespace kvindo::artwork
