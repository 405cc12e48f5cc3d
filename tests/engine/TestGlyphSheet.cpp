#include "TestGlyphSheet.h"

#include "engine/RectCopy.h"

#include <array>

namespace kvindo::test {

namespace {

constexpr std::array<int, 10> FrameLefts{3, 34, 65, 98, 129, 160, 194, 225, 256, 287};
constexpr int BoxRows = ReferenceGlyphs::GlyphBottom - ReferenceGlyphs::GlyphTop; // 34

// Segments a..g as bits 0..6.
constexpr std::array<unsigned, 10> Segments{
    0b0111111, // 0: a b c d e f
    0,         // 1: drawn on its own
    0b1011011, // 2: a b d e g
    0b1001111, // 3: a b c d g
    0b1100110, // 4: b c f g
    0b1101101, // 5: a c d f g
    0b1111101, // 6: a c d e f g
    0b0000111, // 7: a b c
    0b1111111, // 8
    0b1101111, // 9: a b c d f g
};

// Fills box-relative columns [x0, x1) and rows [y0, y1) black.
void fillBox(Image& sheet, const GlyphBox& box, int x0, int y0, int x1, int y1)
{
    fillRect(sheet, Rect{box.Left + x0, ReferenceGlyphs::GlyphTop + y0, box.Left + x1, ReferenceGlyphs::GlyphTop + y1}, 0);
}

void drawGlyph(Image& sheet, int digit)
{
    const GlyphBox& box = StandardGlyphBoxes[static_cast<std::size_t>(digit)];
    const int w = box.Right - box.Left;
    const int h = BoxRows;
    if (digit == 1) {
        fillBox(sheet, box, 6, 0, 11, h);       // stem
        fillBox(sheet, box, 2, 0, 11, 6);       // flag
        fillBox(sheet, box, 0, h - 6, w, h);    // foot
        return;
    }
    const unsigned s = Segments[static_cast<std::size_t>(digit)];
    if (s & 1u) fillBox(sheet, box, 0, 0, w, 6);                  // a
    if (s & 2u) fillBox(sheet, box, w - 5, 0, w, h / 2);          // b
    if (s & 4u) fillBox(sheet, box, w - 5, h / 2, w, h);          // c
    if (s & 8u) fillBox(sheet, box, 0, h - 6, w, h);              // d
    if (s & 16u) fillBox(sheet, box, 0, h / 2, 5, h);             // e
    if (s & 32u) fillBox(sheet, box, 0, 0, 5, h / 2);             // f
    if (s & 64u) fillBox(sheet, box, 0, h / 2 - 3, w, h / 2 + 3); // g
}

} // namespace

void fillRect(Image& image, const Rect& rect, std::uint8_t level)
{
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            image.setPixel(x, y, grayColour(level));
}

Image whiteGray(int width, int height)
{
    Image image = Image::gray(width, height);
    fillRect(image, Rect{0, 0, width, height}, 255);
    return image;
}

Image drawTestGlyphSheet()
{
    Image sheet(PixelFormat::Rgb24, ReferenceGlyphs::SheetWidth, ReferenceGlyphs::SheetHeight);
    fillRect(sheet, Rect{0, 0, sheet.width(), sheet.height()}, 255);
    for (const int left : FrameLefts) {
        fillRect(sheet, Rect{left, 2, left + 23, 3}, 0);         // top line
        fillRect(sheet, Rect{left, 37, left + 23, 38}, 0);       // bottom line
        fillRect(sheet, Rect{left, 2, left + 1, 38}, 0);         // left line
        fillRect(sheet, Rect{left + 22, 2, left + 23, 38}, 0);   // right line
    }
    for (int d = 0; d < 10; ++d)
        drawGlyph(sheet, d);
    return sheet;
}

const ReferenceGlyphs& testGlyphs()
{
    static const ReferenceGlyphs glyphs = makeReferenceGlyphs(drawTestGlyphSheet());
    return glyphs;
}

void drawDigit(Image& dst, const Rect& rect, int digit, const Image& sheet)
{
    const GlyphBox& box = StandardGlyphBoxes[static_cast<std::size_t>(digit)];
    StretchCopy(dst, rect, sheet, Rect{box.Left, ReferenceGlyphs::GlyphTop, box.Right, ReferenceGlyphs::GlyphBottom});
}

} // namespace kvindo::test
