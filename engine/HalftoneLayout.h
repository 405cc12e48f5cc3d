#pragma once

#include "engine/Colour.h"

#include <cstdint>

// The layout of the halftone palette (see HalftonePalette), shared by the
// palette and the gray table built from it.
namespace kvindo::halftone {

constexpr int CubeLevels = 6;
constexpr int CubeStep = 51;
constexpr int CubeEntries = CubeLevels * CubeLevels * CubeLevels; // 216
constexpr int VgaFirst = CubeEntries;                              // 216
constexpr int VgaCount = 8;
constexpr int GrayFirst = VgaFirst + VgaCount;                     // 224
constexpr int GrayCount = 32;

// The VGA colours that the cube lacks: the half-intensity colours and the
// two VGA grays.
constexpr Colour VgaExtras[VgaCount] = {
    makeColour(128, 0, 0),   makeColour(0, 128, 0),   makeColour(128, 128, 0),   makeColour(0, 0, 128),
    makeColour(128, 0, 128), makeColour(0, 128, 128), makeColour(192, 192, 192), makeColour(128, 128, 128),
};

// Fill grays at 2 + 8k: none coincides with a cube or VGA gray, and no gray
// level is further than 4 from an entry.
constexpr std::uint32_t fillGray(int k) { return 2u + 8u * static_cast<std::uint32_t>(k); }

// Squared channel distances: the palette's nearness measure.
constexpr int sq(int v) { return v * v; }

} // namespace kvindo::halftone
