#include "engine/DigitMatcher.h"

#include "engine/RectCopy.h"
#include "engine/Rounding.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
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

// Rows of pixel classes are padded to a multiple of this many bytes, so that
// they are compared in whole blocks; padding is NeitherPixel, which agrees
// with nothing.
constexpr std::size_t RowBlock = 16;

[[nodiscard]] std::size_t paddedStride(int width) noexcept
{
    return (static_cast<std::size_t>(width) + RowBlock - 1) / RowBlock * RowBlock;
}

// The cell's pixel classes, row by row at the given stride, read straight
// from the rows of the formats the engine makes and through the image model
// for any other.
std::vector<std::uint8_t> classifyCell(const Image& cell, std::size_t stride)
{
    const auto w = static_cast<std::size_t>(cell.width());
    const int h = cell.height();
    std::vector<std::uint8_t> classes(stride * static_cast<std::size_t>(h), NeitherPixel);
    const auto rowOut = [&](int y) { return classes.data() + static_cast<std::size_t>(y) * stride; };
    switch (cell.format()) {
    case PixelFormat::Rgb32:
        for (int y = 0; y < h; ++y) {
            const Colour* in = cell.rowRgb32(y);
            std::uint8_t* out = rowOut(y);
            for (std::size_t x = 0; x < w; ++x)
                out[x] = ClassOfGray[GrayLevel(in[x])];
        }
        break;
    case PixelFormat::Indexed8: {
        std::array<std::uint8_t, 256> classOfIndex{};
        const auto& table = cell.colourTable();
        for (std::size_t i = 0; i < classOfIndex.size(); ++i)
            classOfIndex[i] = ClassOfGray[GrayLevel(i < table.size() ? table[i] : Black)];
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = cell.row(y);
            std::uint8_t* out = rowOut(y);
            for (std::size_t x = 0; x < w; ++x)
                out[x] = classOfIndex[in[x]];
        }
        break;
    }
    default:
        for (int y = 0; y < h; ++y) {
            std::uint8_t* out = rowOut(y);
            for (std::size_t x = 0; x < w; ++x)
                out[x] = ClassOfGray[GrayLevel(cell.pixelInside(static_cast<int>(x), y))];
        }
        break;
    }
    return classes;
}

// How many of the first count pixels of two class rows share a class bit.
// Summed in 16-bit parts, which lets the bytes be added many at a time.
std::int64_t countAgreeing(const std::uint8_t* glyphRow, const std::uint8_t* cellRow, std::size_t count) noexcept
{
    constexpr std::size_t Part = 65535;
    std::int64_t total = 0;
    for (std::size_t first = 0; first < count; first += Part) {
        const std::size_t last = std::min(count, first + Part);
        std::uint16_t part = 0;
        for (std::size_t x = first; x < last; ++x)
            part = static_cast<std::uint16_t>(part + ((glyphRow[x] & cellRow[x]) != 0));
        total += part;
    }
    return total;
}

} // namespace

const DigitMatcher::ScaledGlyphs& DigitMatcher::scaledTo(int width)
{
    for (const ScaledGlyphs& scaled : m_scaled)
        if (scaled.width == width)
            return scaled;
    ScaledGlyphs scaled;
    scaled.width = width;
    scaled.stride = paddedStride(width);
    scaled.rows.assign(m_glyphs.Digits.size() * ReferenceGlyphs::GlyphRows * scaled.stride, NeitherPixel);
    std::vector<std::int32_t> columnMap(static_cast<std::size_t>(width));
    std::uint8_t* out = scaled.rows.data();
    for (const DigitGlyph& glyph : m_glyphs.Digits) {
        const int gw = glyph.Box.width();
        if (gw <= 0 || glyph.Classes.size() != static_cast<std::size_t>(gw) * ReferenceGlyphs::GlyphRows)
            throw std::logic_error("The reference glyphs are not loaded");
        nearestOffsets(std::span(columnMap), 0, width, gw);
        for (std::int32_t r = 0; r < ReferenceGlyphs::GlyphRows; ++r, out += scaled.stride) {
            const std::uint8_t* source = glyph.Classes.data() + static_cast<std::size_t>(r) * gw;
            for (std::size_t x = 0; x < columnMap.size(); ++x)
                out[x] = source[columnMap[x]];
        }
    }
    m_scaled.push_back(std::move(scaled));
    return m_scaled.back();
}

DigitMatch DigitMatcher::match(const Image& cell)
{
    const int cw = cell.width();
    const int ch = cell.height();
    if (cw <= 0 || ch <= 0)
        return DigitMatch{};

    const ScaledGlyphs& glyphs = scaledTo(cw);
    const std::size_t stride = glyphs.stride;
    const std::vector<std::uint8_t> cellClasses = classifyCell(cell, stride);
    // Cell row y reads glyph row rowMap[y], as StretchCopy maps rows.
    std::vector<std::int32_t> rowMap(static_cast<std::size_t>(ch));
    nearestOffsets(std::span(rowMap), 0, ch, ReferenceGlyphs::GlyphRows);

    DigitMatch best;
    std::int64_t bestCount = 0;
    for (std::size_t d = 0; d < m_glyphs.Digits.size(); ++d) {
        const std::uint8_t* digitRows = glyphs.rows.data() + d * ReferenceGlyphs::GlyphRows * stride;
        std::int64_t count = 0;
        for (int y = 0; y < ch; ++y)
            count += countAgreeing(digitRows + static_cast<std::size_t>(rowMap[static_cast<std::size_t>(y)]) * stride,
                                   cellClasses.data() + static_cast<std::size_t>(y) * stride, stride);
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

DigitMatch MatchDigit(const ReferenceGlyphs& glyphs, const Image& cell)
{
    return DigitMatcher(glyphs).match(cell);
}

} // namespace kvindo
