#pragma once

#include "engine/Image.h"
#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/NoteTruth.h"
#include "tools/notegen/ScanWear.h"
#include "tools/notegen/WearMarks.h"

#include <QImage>

#include <optional>
#include <vector>

namespace kvindo::notegen {

class Random;

// The margins between the tilted note's bounding box and the scan's border.
struct Margins {
    double left = 10.0;
    double top = 10.0;
    double right = 10.0;
    double bottom = 10.0;
};

// How many of the 100 column scans of the note finder (at x = Round(k W / 101),
// k = 1 to 100) cross both long sides of the note at least InsetPx inside
// their ends.
[[nodiscard]] int columnsAcrossLongSides(const NoteTruth& truth, int width, double insetPx);

// The column scans that a layout must give: comfortably more than half.
inline constexpr int WantedLongSideColumns = 56;

// Size of the scan and where the note lies in it, for a note of the given
// scale and tilt placed with the given margins (millimetres). The side
// margins shrink, when needed, until WantedLongSideColumns column scans cross
// both long sides, as on a scan cropped around a steeply tilted note.
struct CanvasPlan {
    int width = 0;
    int height = 0;
    NoteTruth truth;
};
[[nodiscard]] CanvasPlan planCanvas(double pixelsPerMm, double tiltDegrees, bool upright, Margins margins);

// The size of a page canvas in millimetres, width by height; nothing for
// the note canvas, whose size follows the note.
struct PageSize {
    double widthMm = 0.0;
    double heightMm = 0.0;
};
[[nodiscard]] std::optional<PageSize> pageSizeOf(Canvas canvas) noexcept;

// A page of the given size at the scan's scale (pixels: the millimetres
// times the scale, rounded) with the note, at its tilt and orientation, in
// its middle, as a whole-bed scan shows it.
[[nodiscard]] CanvasPlan planPage(double pixelsPerMm, double tiltDegrees, bool upright, PageSize page);

// A printed note (upright, as paintNote draws it at the truth's scale) and
// where it lies on the scan, with the corners folded away (DogEar), which
// leave the ground showing.
struct PrintedNote {
    const QImage* printed = nullptr;
    NoteTruth truth;
    std::vector<DogEar> cutCorners = {};
};

// The size of a scan in pixels and its scale.
struct ScanSize {
    int width = 0;
    int height = 0;
    double pixelsPerMm = 0.0;
};

// Lays the printed notes onto a scan of the given size on the given
// background (the near-black glass, or a closed lid's gray or white backing,
// slightly uneven and at times with a lid shadow along one edge), each
// turned by its tilt, and by 180 degrees more when upside down, and laid in
// turn over what lies below it; edges antialiased, colours sampled
// bilinearly. A note may reach past the scan's border, which cuts it. Then
// blurs the scan a little, shifts brightness and contrast, and adds sensor
// noise, all drawn from Random. The result is 24-bit. The scan's wear, when
// it has any, is drawn at its places in that sequence: the lid shadow, dust
// and hairs before the blur, the defocus after it, the JPEG round trip last.
[[nodiscard]] Image composeScan(const std::vector<PrintedNote>& notes, const ScanSize& size, Background background,
                                Random& random, const ScanWear& wear = {});

// The same for the one note of a plan.
[[nodiscard]] Image composeScan(const QImage& printed, const CanvasPlan& plan, Background background, Random& random);

} // namespace kvindo::notegen
