#pragma once

#include <array>
#include <span>

namespace kvindo::notegen {

// Places on the note in millimetres of the upright front: x from the left
// edge along the 150 mm side, y down from the top edge along the 65 mm side.
namespace layout {

inline constexpr double NoteWidth = 150.0;
inline constexpr double NoteHeight = 65.0;

struct RectMm {
    double x;
    double y;
    double w;
    double h;
    [[nodiscard]] constexpr double right() const noexcept { return x + w; }
    [[nodiscard]] constexpr double bottom() const noexcept { return y + h; }
    [[nodiscard]] constexpr bool contains(double px, double py) const noexcept
    {
        return px >= x && px <= right() && py >= y && py <= bottom();
    }
    [[nodiscard]] constexpr RectMm grown(double d) const noexcept { return {x - d, y - d, w + 2 * d, h + 2 * d}; }
};

// The regions the reader cuts out, as the note lies in the image.
inline constexpr RectMm MarkRegion1{21.5, 49.0, 7.5, 15.0};
inline constexpr RectMm MarkRegion2{122.0, 2.0, 7.5, 15.0};
inline constexpr RectMm Zone1Upright{115.0, 8.5, 32.0, 8.0};
inline constexpr RectMm Zone2Upright{4.0, 28.0, 31.0, 9.0};
inline constexpr RectMm Zone1UpsideDown{3.0, 48.5, 32.0, 8.0};
inline constexpr RectMm Zone2UpsideDown{115.0, 28.0, 31.0, 9.0};

// A place of the upright note seen on the note turned by 180 degrees.
[[nodiscard]] constexpr RectMm turned(const RectMm& r) noexcept
{
    return {NoteWidth - r.right(), NoteHeight - r.bottom(), r.w, r.h};
}

// Denomination mark: one dark blob per band, the bands stacked about
// MarkCentreY at MarkPitch, centred at MarkCentreX.
enum class MarkShape { Square = 1, Bar = 2 };
inline constexpr double MarkCentreX = 25.0;
inline constexpr double MarkCentreY = 56.5;
inline constexpr double MarkPitch = 3.1;
inline constexpr double SquareSide = 1.65;
inline constexpr double BarWidth = 3.9;
inline constexpr double BarHeight = 1.55;

// The face values and their marks, top to bottom on the upright note.
inline constexpr std::array<int, 5> Denominations = {10, 50, 100, 500, 1000};
[[nodiscard]] std::span<const MarkShape> markSequence(int denomination);

// A line of serial-number characters: the two series letters in slots of
// LetterSlot width from LetterLeft at LetterPitch, the seven digits in slots
// of DigitSlot width from DigitLeft at DigitPitch, all CharHeight tall and
// centred on CentreY.
struct SerialLine {
    double letterLeft;
    double letterPitch;
    double digitLeft;
    double digitPitch;
    double centreY;
};
inline constexpr double CharHeight = 3.6;
inline constexpr double DigitSlot = 2.2;
inline constexpr double DigitInkWidth = 2.15; // widest digit, a little inside its slot
inline constexpr double LetterSlot = 2.4;
inline constexpr SerialLine Zone1Line{116.0, 2.8, 124.8, 2.71, 12.5};
inline constexpr SerialLine Zone2Line{5.0, 2.8, 13.5, 2.712, 32.5};

// Places the front's artwork keeps away from, beyond the paper's own light
// pattern: the mark corner, the red zone with the strip above it (where the
// turned mark would be read), and the blue zone.
inline constexpr std::array<RectMm, 3> FrontQuiet = {{
    {19.5, 47.0, 10.5, 18.0},
    {113.0, 0.0, 35.5, 18.0},
    {3.0, 27.0, 33.0, 11.0},
}};
// The back keeps both mark corners free.
inline constexpr std::array<RectMm, 2> BackQuiet = {{
    {19.0, 46.0, 11.5, 19.0},
    {119.5, 0.0, 11.5, 19.0},
}};

} // namespace layout

} // namespace kvindo::notegen
