/*
 * Builds the engine's reference glyph sheet from gray bytes compiled into it and loads that sheet
 * as the engine-wide glyphs. A process-wide count, guarded by a mutex, makes the first
 * ReferenceGlyphsLoaded guard load the glyphs and the last one free them.
 */
#include "engine/BuiltinEtalon.h"

#include "engine/ReferenceGlyphs.h"

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace kvindo {

namespace detail {
extern const std::uint8_t EtalonGray[];
extern const std::size_t EtalonGraySize;
} // namespace detail

Image grayImageFromBytes(std::span<const std::uint8_t> bytes, int width, int height)
{
    // The bytes must be exactly width times height, with no row padding. Both sizes are widened to
    // size_t before multiplying.
    if (bytes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::logic_error("A built-in sheet has the wrong size");
    Image sheet = Image::gray(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(sheet.row(y), bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    static_cast<std::size_t>(width));
    return sheet;
}

Image BuiltinEtalonSheet()
{
    return grayImageFromBytes({detail::EtalonGray, detail::EtalonGraySize}, ReferenceGlyphs::SheetWidth,
                              ReferenceGlyphs::SheetHeight);
}

void LoadReferenceGlyphs()
{
    LoadReferenceGlyphs(BuiltinEtalonSheet());
}

namespace {

struct GuardCount {
    std::mutex mutex;
    int held = 0;
};

GuardCount& guardCount()
{
    // A function-local static is made on first use, so the count exists before any guard reads it.
    static GuardCount count;
    return count;
}

} // namespace

ReferenceGlyphsLoaded::ReferenceGlyphsLoaded()
{
    GuardCount& count = guardCount();
    const std::lock_guard lock(count.mutex);
    // Post-increment tests the old count, so only the guard taking it from 0 to 1 loads; a second
    // guard sees 1 and skips.
    if (count.held++ == 0)
        LoadReferenceGlyphs();
}

ReferenceGlyphsLoaded::~ReferenceGlyphsLoaded()
{
    GuardCount& count = guardCount();
    const std::lock_guard lock(count.mutex);
    // Only the guard that brings the count back to 0 frees the glyphs.
    if (--count.held == 0)
        FreeReferenceGlyphs();
}

} // namespace kvindo
