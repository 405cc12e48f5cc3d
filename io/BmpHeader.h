#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kvindo {

// What the headers of a BMP file say about its pixels. Qt's reader decodes
// every BMP into its own formats (a 16-bit file becomes 32-bit colour, a
// 4-bit one 8-bit indexed), so the depth and masks of the file itself are
// read here from the header bytes.
struct BmpHeader {
    std::uint32_t headerSize = 0;   // 12 for the OS/2 core header, 40 and up otherwise
    std::int64_t width = 0;
    std::int64_t height = 0;        // always positive; see topDown
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
    std::uint32_t imageSize = 0;    // bytes of pixel data as the header states it (0 allowed when uncompressed)
    std::uint64_t dataOffset = 0;   // where the pixel data starts in the file
    std::uint64_t tableOffset = 0;  // where the colour table starts
    std::uint32_t tableEntryBytes = 4; // 3 after the OS/2 core header
    std::uint32_t coloursUsed = 0;  // entries of the colour table; 0 means 2^bitCount
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

inline constexpr std::uint32_t BmpRgb = 0;
inline constexpr std::uint32_t BmpRle8 = 1;
inline constexpr std::uint32_t BmpRle4 = 2;
inline constexpr std::uint32_t BmpBitFields = 3;
inline constexpr std::uint32_t BmpAlphaBitFields = 6;

// True when the bytes start with the BMP signature "BM".
[[nodiscard]] bool hasBmpSignature(std::span<const std::uint8_t> file) noexcept;

// Parses the file and information headers (and the masks of a bit-field
// file). Empty when the headers are cut short or make no sense.
[[nodiscard]] std::optional<BmpHeader> parseBmpHeader(std::span<const std::uint8_t> file) noexcept;

// True when the file holds all the pixel data its headers announce: every
// row of an uncompressed file, and for RLE the stream up to its end mark (or
// up to the last row).
[[nodiscard]] bool bmpPixelDataComplete(const BmpHeader& header, std::span<const std::uint8_t> file) noexcept;

// The colour table as the file stores it, in the file's order (Qt may
// reorder a 1-bit table). Empty for files of more than 8 bits.
[[nodiscard]] std::vector<Colour> bmpColourTable(const BmpHeader& header, std::span<const std::uint8_t> file);

// The engine format that keeps the file's depth: 1, 4 and 8 bits indexed,
// 16 bits as 5-6-5 when the masks say so and as 5-5-5 otherwise, 24 and 32
// bits direct. Empty for depths the engine has no format for.
[[nodiscard]] std::optional<PixelFormat> bmpPixelFormat(const BmpHeader& header) noexcept;

} // namespace kvindo
