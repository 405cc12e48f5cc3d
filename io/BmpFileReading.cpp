/*
 * Reads an uncompressed or bit-field BMP from a ReadableFile in chunks of rows rather than whole.
 * It uses prepareBmp for every header check and BmpRowDecoder for the pixels. Whenever this way
 * does not fit, it returns empty so the whole-file path can take over.
 */
#include "io/BmpFileReading.h"

#include "io/BmpDecoder.h"
#include "io/BmpRows.h"
#include "io/DecodeError.h"
#include "io/ImageSignature.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace kvindo {

std::optional<Image> loadBmpByRows(const ReadableFile& file, std::size_t headBytes, std::size_t chunkBytes)
{
    if (file.size() <= headBytes)
        return std::nullopt;
    // Both buffers come from the thread's buffer pool, when it has one.
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> headBuffer(headBytes);
    const std::span<const std::uint8_t> head(headBuffer.data(), file.readAt(0, headBuffer.data(), headBytes));
    if (head.size() < headBytes || detectImageFormat(head) != ImageFileFormat::Bmp)
        return std::nullopt;

    PreparedBmp prepared;
    try {
        prepared = prepareBmp(head, file.size());
    } catch (const DecodeError&) {
        return std::nullopt;
    }
    if (prepared.rle || prepared.header.dataOffset > head.size())
        return std::nullopt;

    BmpRowDecoder rows(prepared.header, prepared.image);
    const int height = prepared.image.height();
    const std::uint64_t rowBytes = rows.rowBytes();
    // At least one row per chunk even when a row is longer than chunkBytes, at most the whole
    // image: 262144 bytes over 3000-byte rows gives 87 rows, so 100 rows are read as 87 then 13.
    const auto rowsPerChunk = static_cast<int>(std::clamp<std::uint64_t>(chunkBytes / rowBytes, 1, height));
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> chunk(rowsPerChunk * rowBytes);
    for (int first = 0; first < height; first += rowsPerChunk) {
        const int count = std::min(rowsPerChunk, height - first);
        const std::uint64_t bytes = count * rowBytes;
        // prepareBmp has checked the length against file.size(), so a short read here means the
        // file ended early while it was being read.
        if (file.readAt(prepared.header.dataOffset + first * rowBytes, chunk.data(), bytes) < bytes)
            throw DecodeError("truncated BMP file: the pixel data ends early");
        rows.decodeRows(chunk.data(), first, count);
    }
    return std::move(prepared.image);
}

} // namespace kvindo
