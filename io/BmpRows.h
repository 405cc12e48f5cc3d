#pragma once

#include "engine/Image.h"
#include "io/BmpBitFields.h"
#include "io/BmpHeader.h"

#include <cstdint>
#include <span>

namespace kvindo {

// Decodes the stored rows of an uncompressed or bit-field BMP into the rows
// of `image` (see decodeBmpRows), a run of rows at a time, so that a file
// can be read and decoded piece by piece.
class BmpRowDecoder {
public:
    // The image must stay alive and keep its format and size.
    BmpRowDecoder(const BmpHeader& header, Image& image);

    // Bytes of one stored row, padding included.
    [[nodiscard]] std::uint64_t rowBytes() const noexcept { return m_rowBytes; }

    // Decodes `count` rows in the file's order (bottom up unless the file is
    // top down), from row `first` on, stored back to back from `stored`.
    void decodeRows(const std::uint8_t* stored, int first, int count) noexcept;

private:
    Image& m_image;
    std::uint64_t m_rowBytes;
    bool m_topDown;
    bool m_from24Bits;
    bool m_plain32;
    bool m_bypassCache;
    BmpBitFieldChannel m_red;
    BmpBitFieldChannel m_green;
    BmpBitFieldChannel m_blue;
};

// Decodes every row of an uncompressed or bit-field BMP straight into the
// rows of `image`, whose format is bmpPixelFormat(header) and whose size is
// the header's: indices unpacked to one byte, 5-5-5 and 5-6-5 values copied,
// blue-green-red turned into the engine's red-green-blue, other bit fields
// scaled to 8 bits per channel. The caller has checked that the file holds
// every row (bmpPixelDataComplete) and that the masks are contiguous.
void decodeBmpRows(const BmpHeader& header, std::span<const std::uint8_t> file, Image& image);

} // namespace kvindo
