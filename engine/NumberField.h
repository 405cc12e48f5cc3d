#pragma once

#include "engine/Image.h"
#include "engine/NoteFrame.h"
#include "engine/NoteZones.h"

#include <cstdint>
#include <optional>

namespace kvindo {

// The scale at which the refined reading looks at a number field, whatever
// the scan's resolution: 10 pixels per millimetre, about 250 dpi (finer
// reads no better, coarser blurs what tells a 3 from an 8).
inline constexpr double FieldPixelsPerMm = 10.0;

// An upright true-colour image of a region of the note, sampled from the
// scan at `pixelsPerMm` with bilinear interpolation along the frame (so a
// tilted or low-resolution scan gives a field of the same size and
// orientation). Pixels outside the scan are black.
[[nodiscard]] Image sampleField(const Image& source, const NoteFrame& frame, const NoteRegion& region,
                                double pixelsPerMm = FieldPixelsPerMm);

// Which colour channel of a field shows its ink best, and the field in it.
enum class InkChannel : std::uint8_t { Red, Green, Blue, Gray };

// A colour's level in a channel (Gray: the mean of the three).
[[nodiscard]] std::uint8_t channelLevel(Colour c, InkChannel channel) noexcept;

struct InkField {
    InkChannel channel = InkChannel::Gray;
    Image levels;     // 8-bit gray: the chosen channel's values
    Image ink;        // 8-bit gray: 0 where ink, 255 elsewhere
    std::uint8_t threshold = 0; // levels below it are ink
    // A stricter threshold, nearer the ink's own level: the narrow openings
    // of a heavy face (a 3's or a 5's) that the scan's blur fills with
    // middle levels stay paper below it, where Otsu's threshold closes them.
    std::uint8_t thinThreshold = 0;
    double separation = 0;      // how well the threshold splits the levels, 0 to 1
};

// A number field's ink sampled straight from the scan, as sampleField
// samples it, in the one channel where dark ink and light paper separate
// best: the share of the levels' variance that Otsu's threshold explains
// (red ink is dark in green and blue, blue ink in red), judged on every
// third pixel each way. Only that channel is sampled in full, and every
// pixel below its threshold is ink. Given `channel`, that channel is
// sampled instead.
[[nodiscard]] InkField sampleInkField(const Image& source, const NoteFrame& frame, const NoteRegion& region,
                                      double pixelsPerMm = FieldPixelsPerMm,
                                      std::optional<InkChannel> channel = std::nullopt);

} // namespace kvindo
