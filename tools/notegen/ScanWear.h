#pragma once

#include "engine/Image.h"
#include "tools/notegen/NoteRecipe.h"
#include "tools/notegen/NoteTruth.h"
#include "tools/notegen/WearKind.h"

#include <cstdint>
#include <vector>

namespace kvindo::notegen {

// A speck of dust on the glass: a small dark ellipse, in scan pixels.
struct Speck {
    PointD centre;
    double radiusX = 1.0;
    double radiusY = 1.0;
    double angle = 0.0;    // degrees
    double darkness = 0.5; // share of the way to the dirt's colour at its middle
};

// A hair on the glass: a thin dark curve through its points, in scan pixels.
struct Hair {
    std::vector<PointD> points;
    double width = 1.0;
    double darkness = 0.7;
};

// The shadow of the lid along one edge of the bed, over whatever lies there.
struct LidShadow {
    int edge = -1;      // 0 left, 1 top, 2 right, 3 bottom; -1: none
    double width = 0.0; // pixels
    double depth = 0.0; // share the scan darkens at the edge
};

// The wear of a whole scan, on the glass and in the scanning: planned once
// the scan's size and its notes' places are known, applied by ScanComposer
// (the marks before the scan's blur, the defocus after it, the JPEG round
// trip last).
struct ScanWear {
    double level = 0.0;
    LidShadow lidShadow;
    std::vector<Speck> dust;
    std::vector<Hair> hairs;
    double defocus = 0.0; // sigma in pixels of a blur beyond the scan's own; 0: none
    int jpegQuality = 0;  // 60 to 90; 0: no JPEG round trip

    // The kinds the scan shows.
    [[nodiscard]] WearKinds kinds() const;
    // The dust and the hairs that cross a number field (numberFields) of a
    // front lying where the truth puts it.
    [[nodiscard]] WearKinds onFields(const NoteTruth& truth) const;
};

// The seed of a scan's wear under the seed of its recipe or page: a stream
// of its own.
[[nodiscard]] std::uint64_t scanWearSeed(std::uint64_t seed) noexcept;

// The wear of a scan of Width x Height pixels at PixelsPerMm at the given
// level, drawn from Seed: dust over the whole bed (more on a bigger one), a
// few hairs, some specks and hairs dropped on the number fields of the
// fronts lying where Fronts put them, on a lid's backing at times a lid
// shadow, at times a slight defocus and a JPEG round trip. None at level 0.
[[nodiscard]] ScanWear planScanWear(double level, std::uint64_t seed, Background background, int width, int height,
                                    double pixelsPerMm, const std::vector<NoteTruth>& fronts);

// Darkens a 24-bit scan with the lid shadow and draws the dust and hairs on
// it, antialiased.
void markGlass(Image& scan, const ScanWear& wear);

} // namespace kvindo::notegen
