/*
 * Prepares the ten digit glyphs from a reference sheet and keeps one set for the whole process.
 * prepareDigit copies a digit's box and classifies each pixel; makeReferenceGlyphs checks the
 * sheet's size, copies it and prepares every digit from the copy. The current set is a shared
 * pointer in a mutex-guarded store, replaced by LoadReferenceGlyphs, emptied by
 * FreeReferenceGlyphs and handed out by currentReferenceGlyphs.
 */
#include "engine/ReferenceGlyphs.h"

#include "engine/Geometry.h"
#include "engine/RectCopy.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace kvindo {

namespace {

DigitGlyph prepareDigit(const Image& sheet, const GlyphBox& box)
{
    constexpr std::int32_t top = ReferenceGlyphs::GlyphTop;
    constexpr std::int32_t bottom = ReferenceGlyphs::GlyphBottom;
    constexpr std::int32_t rows = ReferenceGlyphs::GlyphRows;
    // One column more than the box: box {4, 25} spans 21 source columns and gives 22 glyph
    // columns.
    const std::int32_t columns = box.Right - box.Left + 1;

    DigitGlyph glyph;
    glyph.Box = Image::scratch(columns, rows);
    // Stretched by nearest neighbour, for 21 source columns into 22 the offsets are floor(d * 21 /
    // 22), 0, 0, 1, ..., 20, so the leftmost column appears twice; rows stretch the same way.
    StretchCopy(glyph.Box, Rect{0, 0, columns, rows}, sheet, Rect{box.Left, top, box.Right, bottom});
    glyph.Classes.reserve(static_cast<std::size_t>(columns) * rows);
    // Classes follow the Box row by row, columns within each row.
    for (int y = 0; y < rows; ++y) {
        const Colour* in = glyph.Box.rowRgb32(y);
        for (int x = 0; x < columns; ++x)
            glyph.Classes.push_back(pixelClassOf(GrayLevel(in[x])));
    }
    return glyph;
}

struct GlyphStore {
    std::mutex Mutex;
    std::shared_ptr<const ReferenceGlyphs> Glyphs;
};

GlyphStore& glyphStore()
{
    // A function-local static, created once on first use even when threads race to it.
    static GlyphStore store;
    return store;
}

} // namespace

ReferenceGlyphs makeReferenceGlyphs(const Image& sheet)
{
    // A sheet too small throws before anything is built.
    if (sheet.width() < ReferenceGlyphs::SheetWidth || sheet.height() < ReferenceGlyphs::SheetHeight)
        throw std::invalid_argument("The reference glyph sheet must be at least "
                                    + std::to_string(ReferenceGlyphs::SheetWidth) + " x "
                                    + std::to_string(ReferenceGlyphs::SheetHeight) + " pixels, not "
                                    + std::to_string(sheet.width()) + " x " + std::to_string(sheet.height()));
    ReferenceGlyphs glyphs;
    glyphs.Sheet = sheet;
    glyphs.GlyphBoxes = StandardGlyphBoxes;
    for (std::size_t d = 0; d < glyphs.Digits.size(); ++d)
        glyphs.Digits[d] = prepareDigit(glyphs.Sheet, glyphs.GlyphBoxes[d]);
    return glyphs;
}

void LoadReferenceGlyphs(const Image& sheet)
{
    // Prepared outside the lock: readers are not held up, and a bad sheet
    // leaves the current glyphs in place.
    auto glyphs = std::make_shared<const ReferenceGlyphs>(makeReferenceGlyphs(sheet));
    GlyphStore& store = glyphStore();
    const std::lock_guard lock(store.Mutex);
    store.Glyphs = std::move(glyphs);
}

void FreeReferenceGlyphs() noexcept
{
    // The old glyphs are moved into this local, so their last owner lets them go only after the
    // lock is released.
    std::shared_ptr<const ReferenceGlyphs> released;
    GlyphStore& store = glyphStore();
    {
        const std::lock_guard lock(store.Mutex);
        released = std::move(store.Glyphs);
    }
    // The last reference, if it is ours, goes here, outside the lock.
}

std::shared_ptr<const ReferenceGlyphs> currentReferenceGlyphs()
{
    GlyphStore& store = glyphStore();
    const std::lock_guard lock(store.Mutex);
    // The shared pointer is copied under the lock, so the caller keeps the glyphs even after a
    // later load or free.
    return store.Glyphs;
}

} // namespace kvindo
