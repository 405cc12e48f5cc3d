/*
 * Implements Image: per-format tables for bit depth, bytes of storage and colour-table size, the
 * constructors, and whole-image changes. Every constructor ends in the private LeaveUndefined one,
 * which checks the size, sizes the buffer, trims and masks the colour table and sets the gray
 * flag; the public constructor and scratch then write the pixels. The gray flag must be refreshed
 * whenever the format or table changes, because setPixelInside reads it to choose between
 * GrayLevel and a nearest-entry search.
 */
#include "engine/Image.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace kvindo {

int bitDepthOf(PixelFormat format) noexcept
{
    switch (format) {
    case PixelFormat::Indexed1: return 1;
    case PixelFormat::Indexed4: return 4;
    case PixelFormat::Indexed8: return 8;
    case PixelFormat::Rgb555: return 15;
    case PixelFormat::Rgb565: return 16;
    case PixelFormat::Rgb24: return 24;
    case PixelFormat::Rgb32: return 32;
    }
    // Reached only by a value outside the enumerators, since every listed format returns above.
    return 0;
}

bool isIndexed(PixelFormat format) noexcept
{
    return format == PixelFormat::Indexed1 || format == PixelFormat::Indexed4 || format == PixelFormat::Indexed8;
}

namespace {

std::size_t storageBytes(PixelFormat format) noexcept
{
    switch (format) {
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8: return 1;
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565: return 2;
    case PixelFormat::Rgb24: return 3;
    case PixelFormat::Rgb32: return 4;
    }
    // An unknown format is stored like Rgb32, the default format's four bytes.
    return 4;
}

std::size_t maxTableSize(PixelFormat format) noexcept
{
    switch (format) {
    case PixelFormat::Indexed1: return 2;
    case PixelFormat::Indexed4: return 16;
    case PixelFormat::Indexed8: return 256;
    // Direct formats keep no table: the constructor only stores one for indexed formats.
    default: return 0;
    }
}

} // namespace

const std::vector<Colour>& GrayRamp()
{
    static const std::vector<Colour> ramp = [] {
        std::vector<Colour> r(256);
        for (std::uint32_t i = 0; i < 256; ++i)
            r[i] = grayColour(i);
        return r;
    }();
    return ramp;
}

Image::Image(PixelFormat format, int width, int height, std::vector<Colour> colourTable)
    : Image(format, width, height, std::move(colourTable), LeaveUndefined{})
{
    std::fill(m_data.begin(), m_data.end(), std::uint8_t{0});
}

Image Image::forOverwrite(PixelFormat format, int width, int height, std::vector<Colour> colourTable)
{
    return Image(format, width, height, std::move(colourTable), LeaveUndefined{});
}

Image::Image(PixelFormat format, int width, int height, std::vector<Colour> colourTable, LeaveUndefined)
    : m_format(format), m_bytesPerPixel(storageBytes(format))
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("Image size must not be negative");
    // A zero side empties both, so every empty image has width and height 0 and an empty buffer.
    if (width == 0 || height == 0)
        width = height = 0;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    // Keeps w * h * 8 within size_t; with at most 4 bytes per pixel, m_stride * h below cannot
    // overflow.
    if (w != 0 && h > std::numeric_limits<std::size_t>::max() / 8 / w)
        throw std::bad_alloc();
    m_width = width;
    m_height = height;
    m_stride = w * m_bytesPerPixel;
    m_data.resize(m_stride * h);
    if (isIndexed(format)) {
        if (colourTable.size() > maxTableSize(format))
            colourTable.resize(maxTableSize(format));
        m_table = std::move(colourTable);
        // Drops the top byte so only R, G and B remain, as setPixelInside does when writing.
        for (auto& c : m_table)
            c &= 0x00FFFFFFu;
    }
    updateGrayFlag();
}

Image Image::scratch(int width, int height)
{
    Image img = forOverwrite(PixelFormat::Rgb32, width, height);
    // Rgb32 storage is one Colour per 4 bytes, so the buffer can be filled as Colour values.
    std::fill(reinterpret_cast<Colour*>(img.m_data.data()),
              reinterpret_cast<Colour*>(img.m_data.data() + img.m_data.size()), White);
    return img;
}

Image Image::gray(int width, int height)
{
    return Image(PixelFormat::Indexed8, width, height, GrayRamp());
}

void Image::updateGrayFlag() noexcept
{
    // The whole table must equal GrayRamp; one differing or missing entry leaves the flag false.
    m_isGray = m_format == PixelFormat::Indexed8 && m_table == GrayRamp();
}

std::array<Colour, 256> Image::coloursOfIndices() const noexcept
{
    std::array<Colour, 256> colours{};
    // Indices past the table's end read as black, as in pixelInside.
    std::fill(colours.begin(), colours.end(), Black);
    std::copy_n(m_table.begin(), std::min(m_table.size(), colours.size()), colours.begin());
    return colours;
}

void Image::setColourTable(std::vector<Colour> table)
{
    // Direct-colour images ignore a new table.
    if (!isIndexed(m_format))
        return;
    if (table.size() > maxTableSize(m_format))
        table.resize(maxTableSize(m_format));
    for (auto& c : table)
        c &= 0x00FFFFFFu;
    m_table = std::move(table);
    // Must follow the new table, since setPixelInside picks its indexed path by this flag.
    updateGrayFlag();
}

std::uint8_t Image::nearestIndex(Colour c) const noexcept
{
    std::uint8_t best = 0;
    // Starts at the largest value so the first entry always wins; an empty table gives index 0.
    std::uint32_t bestDistance = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        const int dr = static_cast<int>(redOf(c)) - static_cast<int>(redOf(m_table[i]));
        const int dg = static_cast<int>(greenOf(c)) - static_cast<int>(greenOf(m_table[i]));
        const int db = static_cast<int>(blueOf(c)) - static_cast<int>(blueOf(m_table[i]));
        const auto d = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
        // Strict comparison keeps the lowest index on ties.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

void Image::convertToRgb24()
{
    if (m_format == PixelFormat::Rgb24)
        return;
    // Reads through pixelInside, so indexed, 5-5-5 and 5-6-5 pixels arrive expanded to 8-bit
    // channels.
    Image out = forOverwrite(PixelFormat::Rgb24, m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < m_width; ++x, d += 3) {
            const Colour c = pixelInside(x, y);
            d[0] = static_cast<std::uint8_t>(redOf(c));
            d[1] = static_cast<std::uint8_t>(greenOf(c));
            d[2] = static_cast<std::uint8_t>(blueOf(c));
        }
    }
    *this = std::move(out);
}

void Image::resize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    // The new image keeps the old table, so copied indices keep their colours.
    Image out(m_format, width, height, m_table);
    if (out.empty()) {
        *this = std::move(out);
        return;
    }
    // New pixels start white.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixelInside(x, y, White);
    const int w = std::min(width, m_width);
    const int h = std::min(height, m_height);
    // Old rows are copied byte for byte over the white fill, as both images share format and bytes
    // per pixel.
    const std::size_t bytes = static_cast<std::size_t>(std::max(w, 0)) * m_bytesPerPixel;
    for (int y = 0; y < h; ++y)
        if (bytes != 0)
            std::memcpy(out.row(y), row(y), bytes);
    *this = std::move(out);
}

} // namespace kvindo
