#pragma once

// The steps of the serial-number zone readers, one function each, so that
// they can be tried on their own. Everything a reading finds lives in the
// values these functions return: nothing is kept between readings.

#include "engine/Image.h"
#include "engine/Rounding.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kvindo::zone {

enum class ZoneKind : std::uint8_t { Zone1, Zone2 };

// The gray levels of a zone, row by row; a point outside reads 255 (white).
struct GrayPlane {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Levels;

    [[nodiscard]] std::uint8_t at(std::int64_t x, std::int64_t y) const noexcept
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return 255;
        return Levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)];
    }
};

// The rows of the text: its first dark row to the first row of the light
// pair that ends it, both inclusive; Bottom may be the row below the zone.
struct TextBand {
    std::int32_t Top = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TextBand&, const TextBand&) = default;
};

// A character cell: the dark run of columns plus the light column on each
// side, Left and Right inclusive.
struct CharCell {
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    friend bool operator==(const CharCell&, const CharCell&) = default;
};

struct CellScan {
    // The cells kept, left to right.
    std::vector<CharCell> Cells;
    // The edges of the last run looked at, kept or not; (0, 0) when there
    // was none. Zone 2 starts from it when no cell was kept.
    CharCell LastRun;
};

// The shifts of a cell's Left and Right edges that zone 2 tries, in order.
struct CellVariant {
    std::int32_t ShiftLeft = 0;
    std::int32_t ShiftRight = 0;
};
inline constexpr std::array<CellVariant, 5> CellVariants{{{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

[[nodiscard]] GrayPlane grayPlaneOf(const Image& zone);

// Columns from the left that the profiles cover: W for zone 1, Round(3W/4)
// for zone 2.
[[nodiscard]] std::int32_t scanWidthOf(std::int32_t zoneWidth, ZoneKind kind);

// Contrast stretch of each vertical third of the zone on its own histogram.
void stretchThirds(Image& zone);

// Sums of the gray levels of each row over the first scanWidth columns.
[[nodiscard]] std::vector<std::int64_t> rowProfileOf(const GrayPlane& plane, std::int32_t scanWidth);

// The text band of a row profile (one entry per zone row).
[[nodiscard]] TextBand findTextBand(std::span<const std::int64_t> rows, ZoneKind kind);

// Sums of the gray levels of each of the first scanWidth columns over the
// band's rows; a row below the zone reads white.
[[nodiscard]] std::vector<std::int64_t> columnProfileOf(const GrayPlane& plane, std::int32_t scanWidth,
                                                        const TextBand& band);

// The character cells of a column profile (one entry per scanned column).
[[nodiscard]] CellScan findCharCells(std::span<const std::int64_t> columns, ZoneKind kind);

// The number (from 1) of the first cell to read: the cell just after the
// widest spacing when it is more than 1.5 times the mean of the others,
// else 1.
[[nodiscard]] std::int32_t seriesGapFirst(std::span<const CharCell> cells);

// Zone 2's seven digit cells: the first as found, the others at
// Round(k * pitch) from it, each Round(cellWidth) + 1 columns wide.
[[nodiscard]] std::array<CharCell, 7> placeZone2Cells(const CharCell& first, Real pitch, Real cellWidth);

// A cell's image: (Right - Left + 1) + shiftRight - shiftLeft columns by the
// band's height, enlarged by nearest neighbour from the zone's block of
// columns Left + shiftLeft to Right + shiftRight - 1 and rows Top to
// Bottom - 1. Parts of the block outside the zone read white. An empty
// image when the cell has no columns.
[[nodiscard]] Image cellImageOf(const GrayPlane& plane, const TextBand& band, const CharCell& cell,
                                const CellVariant& variant);

// Exactly seven characters: the last seven of a longer text, "#######" for
// a shorter one.
[[nodiscard]] std::string keepSevenCharacters(const std::string& text);

} // namespace kvindo::zone
