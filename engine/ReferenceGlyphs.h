#pragma once

#include "engine/Image.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvindo {

// The columns of one digit's box on the glyph sheet: Left inclusive, Right
// exclusive.
struct GlyphBox {
    std::int32_t Left = 0;
    std::int32_t Right = 0;
    friend bool operator==(const GlyphBox&, const GlyphBox&) = default;
};

// How the matcher sees a gray level: dark below 100, light above 180, and
// neither in between. The values are bits, so a glyph pixel and a cell pixel
// agree exactly when their classes have a bit in common.
inline constexpr std::uint8_t NeitherPixel = 0;
inline constexpr std::uint8_t DarkPixel = 1;
inline constexpr std::uint8_t LightPixel = 2;

[[nodiscard]] constexpr std::uint8_t pixelClassOf(std::uint8_t gray) noexcept
{
    return gray < 100 ? DarkPixel : gray > 180 ? LightPixel : NeitherPixel;
}

// One digit's glyph as the matcher uses it: the box copied by nearest
// neighbour into an image one column and one row larger than the box, and
// that image's pixel classes row by row.
struct DigitGlyph {
    Image Box;
    std::vector<std::uint8_t> Classes;
};

// The reference picture of the ten digits, the table of their boxes and the
// per-digit glyphs prepared from them. Made by makeReferenceGlyphs and never
// changed afterwards, so any number of readers may share one.
struct ReferenceGlyphs {
    static constexpr int SheetWidth = 314;
    static constexpr int SheetHeight = 40;
    // Rows of every box: GlyphTop inclusive to GlyphBottom exclusive.
    static constexpr std::int32_t GlyphTop = 3;
    static constexpr std::int32_t GlyphBottom = 37;
    // Rows of a prepared glyph: one more than the box.
    static constexpr std::int32_t GlyphRows = GlyphBottom - GlyphTop + 1;

    Image Sheet;
    std::array<GlyphBox, 10> GlyphBoxes{};
    std::array<DigitGlyph, 10> Digits{};
};

// The box of every digit on the sheet, digits 0 to 9.
inline constexpr std::array<GlyphBox, 10> StandardGlyphBoxes{{
    {4, 25}, {35, 51}, {66, 87}, {99, 120}, {130, 150},
    {161, 182}, {195, 216}, {226, 247}, {257, 278}, {288, 309},
}};

// Prepares the glyphs of a sheet. The sheet must be at least 314 x 40 pixels
// (std::invalid_argument otherwise); it is copied.
[[nodiscard]] ReferenceGlyphs makeReferenceGlyphs(const Image& sheet);

// The engine-wide glyphs. LoadReferenceGlyphs prepares a sheet and makes it
// the current one; FreeReferenceGlyphs lets it go. A reader holds the glyphs
// it got from currentReferenceGlyphs for as long as it needs them, so a free
// or a new load during an analysis on another thread cannot pull them away.
void LoadReferenceGlyphs(const Image& sheet);
void FreeReferenceGlyphs() noexcept;
// The current glyphs, or null when none are loaded.
[[nodiscard]] std::shared_ptr<const ReferenceGlyphs> currentReferenceGlyphs();

} // namespace kvindo
