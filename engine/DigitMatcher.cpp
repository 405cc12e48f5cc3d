#include "engine/DigitMatcher.h"

#include "engine/RectCopy.h"
#include "engine/Rounding.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace kvindo {

namespace {

// The class of every gray level, so a cell pixel is classified by one lookup.
constexpr std::array<std::uint8_t, 256> ClassOfGray = [] {
    std::array<std::uint8_t, 256> table{};
    for (int g = 0; g < 256; ++g)
        table[static_cast<std::size_t>(g)] = pixelClassOf(static_cast<std::uint8_t>(g));
    return table;
}();

// The cell's pixel classes, row by row, read straight from the rows of the
// formats the engine makes and through the image model for any other.
std::vector<std::uint8_t> classifyCell(const Image& cell)
{
    const auto w = static_cast<std::size_t>(cell.width());
    const int h = cell.height();
    std::vector<std::uint8_t> classes(w * static_cast<std::size_t>(h));
    std::uint8_t* out = classes.data();
    switch (cell.format()) {
    case PixelFormat::Rgb32:
        for (int y = 0; y < h; ++y) {
            const Colour* in = cell.rowRgb32(y);
            for (std::size_t x = 0; x < w; ++x)
                *out++ = ClassOfGray[GrayLevel(in[x])];
        }
        break;
    case PixelFormat::Indexed8: {
        std::array<std::uint8_t, 256> classOfIndex{};
        const auto& table = cell.colourTable();
        for (std::size_t i = 0; i < classOfIndex.size(); ++i)
            classOfIndex[i] = ClassOfGray[GrayLevel(i < table.size() ? table[i] : Black)];
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = cell.row(y);
            for (std::size_t x = 0; x < w; ++x)
                *out++ = classOfIndex[in[x]];
        }
        break;
    }
    default:
        for (int y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                *out++ = ClassOfGray[GrayLevel(cell.pixelInside(static_cast<int>(x), y))];
        break;
    }
    return classes;
}

// Nearest-neighbour source offsets for a destination of map.size() pixels:
// the mapping of StretchCopy.
void fillMap(std::vector<std::int32_t>& map, std::int64_t srcSize)
{
    if (!map.empty())
        nearestOffsets(std::span(map), 0, static_cast<std::int64_t>(map.size()), srcSize);
}

std::int64_t countAgreeing(const std::uint8_t* glyphRow, const std::uint8_t* cellRow, std::size_t width) noexcept
{
    std::int64_t count = 0;
    for (std::size_t x = 0; x < width; ++x)
        count += (glyphRow[x] & cellRow[x]) != 0;
    return count;
}

} // namespace

DigitMatch MatchDigit(const ReferenceGlyphs& glyphs, const Image& cell)
{
    const int cw = cell.width();
    const int ch = cell.height();
    if (cw <= 0 || ch <= 0)
        return DigitMatch{};

    const std::vector<std::uint8_t> cellClasses = classifyCell(cell);
    const auto width = static_cast<std::size_t>(cw);

    std::vector<std::int32_t> rowMap(static_cast<std::size_t>(ch));
    fillMap(rowMap, ReferenceGlyphs::GlyphRows);
    std::vector<std::int32_t> columnMap(width);
    std::vector<std::uint8_t> scaledRow(width);

    DigitMatch best;
    std::int64_t bestCount = 0;
    for (std::size_t d = 0; d < glyphs.Digits.size(); ++d) {
        const DigitGlyph& glyph = glyphs.Digits[d];
        const int gw = glyph.Box.width();
        if (gw <= 0 || glyph.Classes.size() != static_cast<std::size_t>(gw) * ReferenceGlyphs::GlyphRows)
            throw std::logic_error("The reference glyphs are not loaded");
        fillMap(columnMap, gw);

        // Every cell row reads one glyph row scaled to the cell's width; rows
        // that repeat a glyph row reuse the scaled row.
        std::int64_t count = 0;
        std::int32_t scaledFrom = -1;
        for (int y = 0; y < ch; ++y) {
            const std::int32_t sy = rowMap[static_cast<std::size_t>(y)];
            if (sy != scaledFrom) {
                const std::uint8_t* source = glyph.Classes.data() + static_cast<std::size_t>(sy) * gw;
                for (std::size_t x = 0; x < width; ++x)
                    scaledRow[x] = source[columnMap[x]];
                scaledFrom = sy;
            }
            count += countAgreeing(scaledRow.data(), cellClasses.data() + static_cast<std::size_t>(y) * width, width);
        }
        // All digits share the cell's area, so the strictly higher score is
        // the strictly higher count.
        if (count > bestCount) {
            bestCount = count;
            best.Index = static_cast<std::int32_t>(d);
        }
    }
    if (bestCount > 0)
        best.Score = static_cast<double>(static_cast<Real>(bestCount) / (static_cast<Real>(cw) * ch));
    return best;
}

} // namespace kvindo
