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

Image BuiltinEtalonSheet()
{
    constexpr int w = ReferenceGlyphs::SheetWidth;
    constexpr int h = ReferenceGlyphs::SheetHeight;
    if (detail::EtalonGraySize != static_cast<std::size_t>(w) * h)
        throw std::logic_error("The built-in glyph sheet has the wrong size");
    Image sheet = Image::gray(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(sheet.row(y), detail::EtalonGray + static_cast<std::size_t>(y) * w, w);
    return sheet;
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
    static GuardCount count;
    return count;
}

} // namespace

ReferenceGlyphsLoaded::ReferenceGlyphsLoaded()
{
    GuardCount& count = guardCount();
    const std::lock_guard lock(count.mutex);
    if (count.held++ == 0)
        LoadReferenceGlyphs();
}

ReferenceGlyphsLoaded::~ReferenceGlyphsLoaded()
{
    GuardCount& count = guardCount();
    const std::lock_guard lock(count.mutex);
    if (--count.held == 0)
        FreeReferenceGlyphs();
}

} // namespace kvindo
