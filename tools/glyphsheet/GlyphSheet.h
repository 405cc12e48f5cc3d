#pragma once

#include "engine/Image.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace kvindo::notegen {

class GlyphFont;

// Layout of the engine's reference glyph picture: ten framed digits on white.
namespace sheet {

inline constexpr int Width = 314;
inline constexpr int Height = 40;
// Rows of the glyph boxes: Top inclusive, Bottom exclusive.
inline constexpr int BoxTop = 3;
inline constexpr int BoxBottom = 37;
// Frames: one-pixel outlines 23 columns wide, rows FrameTop to FrameBottom.
inline constexpr int FrameTop = 2;
inline constexpr int FrameBottom = 37;
inline constexpr int FrameWidth = 23;
inline constexpr std::array<int, 10> FrameLeft = {3, 34, 65, 98, 129, 160, 194, 225, 256, 287};

struct Box {
    int left;  // inclusive
    int right; // exclusive
};

// The digit boxes the engine matches against: the frame's interior, except
// the 1 (its left 16 columns) and the 4 (without the interior's last column).
inline constexpr std::array<Box, 10> Boxes = {{
    {4, 25}, {35, 51}, {66, 87}, {99, 120}, {130, 150},
    {161, 182}, {195, 216}, {226, 247}, {257, 278}, {288, 309},
}};

// Shares of dark (< 100) and light (> 180) pixels in each box, in percent.
struct Shares {
    double dark = 0.0;
    double light = 0.0;
};

inline constexpr std::array<Shares, 10> ExpectedShares = {{
    {50, 40}, {34, 51}, {40, 51}, {37, 48}, {39, 51},
    {36, 48}, {46, 42}, {30, 63}, {47, 39}, {47, 42},
}};

// How far a drawn sheet may stray from ExpectedShares, in percentage points.
inline constexpr double ShareTolerance = 6.0;

} // namespace sheet

// How the digits are inked. The defaults are those of the committed sheet.
struct GlyphSheetStyle {
    double inkLevel = 30.0;     // gray of solid ink before softening (dark pixels then average about 45)
    double inkSpread = 22.0;    // ink gray varies by up to this much either way
    double softness = 0.65;     // sigma of the blur that softens the edges, pixels
    double widthFill = 0.88;    // share of the interior width a digit spans
    double pressShare = 0.4;    // share of the numbering press's vertical growth applied
    double oneInset = 0.5;      // the 1's ink starts this many columns into its frame
    int supersampling = 8;      // drawn this many times larger, then averaged down
    std::uint64_t seed = 1997;  // seed of the ink texture
};

// Draws the sheet: 24-bit, every pixel gray (R = G = B).
[[nodiscard]] Image renderGlyphSheet(const GlyphFont& font, const GlyphSheetStyle& style = {});

// How much of every pixel of a width x height sheet the figures that
// `draw` fills (in white, in sheet pixels) cover, 0 to 1: drawn
// `supersampling` times larger and averaged down, which gives soft edges.
[[nodiscard]] std::vector<float> sheetCoverage(int width, int height, int supersampling,
                                               const std::function<void(QPainter&)>& draw);

// Where a sheet's frames are: one-pixel outlines frameWidth columns wide
// from each of `lefts`, rows top to bottom.
struct SheetFrames {
    int sheetWidth = 0;
    int sheetHeight = 0;
    int frameWidth = 0;
    int top = 0;
    int bottom = 0;
    std::vector<int> lefts;
};

// A sheet inked as the style says where the coverage has figures: ink of
// slightly uneven gray, soft edges, white paper outside the frames, black
// frames. 24-bit, every pixel gray.
[[nodiscard]] Image inkSheet(const std::vector<float>& coverage, const SheetFrames& frames,
                             const GlyphSheetStyle& style);

// Dark and light shares of each digit box of a sheet, in percent.
[[nodiscard]] std::array<sheet::Shares, 10> measureShares(const Image& sheet);

// Largest distance, in points, between measured shares and ExpectedShares.
[[nodiscard]] double worstShareError(const std::array<sheet::Shares, 10>& shares);

// The sheet as raw gray bytes, row by row from the top (the form the engine embeds).
[[nodiscard]] std::vector<std::uint8_t> sheetGrayBytes(const Image& sheet);

} // namespace kvindo::notegen
