#include "tools/notegen/BmpWriter.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace kvindo::notegen {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

} // namespace

std::vector<std::uint8_t> encodeBmp(const Image& image, int dotsPerInch)
{
    int bits = 0;
    switch (image.format()) {
    case PixelFormat::Indexed8: bits = 8; break;
    case PixelFormat::Rgb24: bits = 24; break;
    case PixelFormat::Rgb32: bits = 32; break;
    default: throw std::invalid_argument("BMP encoding supports 8-bit indexed, 24-bit and 32-bit images");
    }
    const auto w = static_cast<std::uint32_t>(image.width());
    const auto h = static_cast<std::uint32_t>(image.height());
    const std::uint32_t rowBytes = (w * static_cast<std::uint32_t>(bits) / 8 + 3) & ~3u;
    const std::uint32_t tableEntries = bits == 8 ? static_cast<std::uint32_t>(image.colourTable().size()) : 0;
    const std::uint32_t dataOffset = 14 + 40 + tableEntries * 4;
    const std::uint64_t fileSize = dataOffset + static_cast<std::uint64_t>(rowBytes) * h;
    if (fileSize > 0xFFFFFFFFull)
        throw std::invalid_argument("image too large for a BMP file");
    const auto pelsPerMetre = static_cast<std::uint32_t>(std::lround(dotsPerInch / 0.0254));

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(fileSize));
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(fileSize));
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, 40);
    put32(out, w);
    put32(out, h); // positive: rows bottom-up
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, 0); // BI_RGB
    put32(out, rowBytes * h);
    put32(out, pelsPerMetre);
    put32(out, pelsPerMetre);
    put32(out, tableEntries);
    put32(out, 0);
    for (std::uint32_t i = 0; i < tableEntries; ++i) {
        const Colour c = image.colourTable()[i];
        out.push_back(static_cast<std::uint8_t>(blueOf(c)));
        out.push_back(static_cast<std::uint8_t>(greenOf(c)));
        out.push_back(static_cast<std::uint8_t>(redOf(c)));
        out.push_back(0);
    }

    const std::size_t pad = rowBytes - w * static_cast<std::uint32_t>(bits) / 8;
    for (int y = image.height() - 1; y >= 0; --y) {
        const std::uint8_t* row = image.row(y);
        switch (bits) {
        case 8:
            out.insert(out.end(), row, row + w);
            break;
        case 24:
            for (std::uint32_t x = 0; x < w; ++x) {
                out.push_back(row[x * 3 + 2]);
                out.push_back(row[x * 3 + 1]);
                out.push_back(row[x * 3]);
            }
            break;
        default: {
            const Colour* px = image.rowRgb32(y);
            for (std::uint32_t x = 0; x < w; ++x) {
                out.push_back(static_cast<std::uint8_t>(blueOf(px[x])));
                out.push_back(static_cast<std::uint8_t>(greenOf(px[x])));
                out.push_back(static_cast<std::uint8_t>(redOf(px[x])));
                out.push_back(0);
            }
            break;
        }
        }
        out.insert(out.end(), pad, 0);
    }
    return out;
}

void writeFileBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (!stream)
        throw std::runtime_error("cannot create " + file.string());
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    stream.close();
    if (!stream)
        throw std::runtime_error("cannot write " + file.string());
}

void writeBmp(const Image& image, const std::filesystem::path& file, int dotsPerInch)
{
    writeFileBytes(file, encodeBmp(image, dotsPerInch));
}

} // namespace kvindo::notegen
