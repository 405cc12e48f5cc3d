#pragma once

#include "engine/Image.h"

#include <array>
#include <cstdint>

namespace kvindo {

// The fixed 256-colour halftone palette that stands in for the screen's
// halftone palette: entries 0-215 are the 6x6x6 colour cube (levels 0, 51,
// 102, 153, 204, 255; index 36r + 6g + b), 216-223 the eight classic VGA
// colours that are not in the cube (the half-intensity colours and the two
// VGA grays 128 and 192), and 224-255 thirty-two grays that fill the gaps of
// the cube's gray axis. Black is entry 0, white entry 215.
[[nodiscard]] const std::array<Colour, 256>& HalftonePalette();

// Index of the halftone entry nearest to a colour: smallest squared RGB
// distance, the lowest index on ties. A direct search, for tests and tables.
[[nodiscard]] std::uint8_t nearestHalftoneIndex(Colour c) noexcept;

// The gray level that a direct colour ends at after the halftone step and the
// gray step: GrayLevel of its nearest halftone entry. Served from the table
// of HalftoneGrays.
[[nodiscard]] std::uint8_t halftoneGray(Colour c) noexcept;

// Turns the image in place into an 8-bit gray image with GrayRamp as its
// colour table. An 8-bit indexed image keeps its indices through the halftone
// step and becomes the nearest gray of its table colours; every other format
// is first reduced to the halftone palette.
void ToGrayPalette(Image& image);

// What ToGrayPalette makes of an exact copy of the image, without the copy.
[[nodiscard]] Image GrayCopy(const Image& image);

} // namespace kvindo
