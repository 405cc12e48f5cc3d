#pragma once

#include "engine/Image.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvindo::test {

using Bytes = std::vector<std::uint8_t>;

void writeBytes(const std::filesystem::path& file, const Bytes& bytes);
[[nodiscard]] Bytes readBytes(const std::filesystem::path& file);
[[nodiscard]] Bytes toBytes(const QByteArray& data);

// A QImage encoded by Qt's writer in the given format ("png", "jpeg", "tiff").
[[nodiscard]] Bytes encodeWithQt(const QImage& image, const char* format);

// The parts of a BMP file as a test spells them out.
struct BmpFixture {
    int width = 0;
    int height = 0;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;          // 12 (OS/2 1.x), 40, 52, 56, 64 (OS/2 2.x), 108 or 124
    bool topDown = false;
    std::vector<std::uint32_t> masks;       // written after a 40-byte header, or inside a longer one
    std::vector<std::uint32_t> table;       // 0x00RRGGBB entries
    std::optional<std::uint32_t> coloursUsed; // the header's count of table entries; table.size() when unset
    std::size_t gap = 0;                    // bytes between the table and the pixel data, which the offset skips
    std::vector<Bytes> rows;                // top row first, unpadded; padded and ordered here
    Bytes rle;                              // the pixel data instead of rows, for RLE files
};

// The BMP file of a fixture, byte by byte.
[[nodiscard]] Bytes buildBmp(const BmpFixture& fixture);

// Overwrites the little-endian 16 or 32-bit field at `at`, to make a file lie.
void patch16(Bytes& file, std::size_t at, std::uint16_t value);
void patch32(Bytes& file, std::size_t at, std::uint32_t value);

// Formats a mismatch between two images as "what differs" for test output;
// empty when they are equal.
[[nodiscard]] std::string imageDifference(const Image& actual, const Image& expected);

} // namespace kvindo::test
