#include "io/BmpRle.h"

#include "io/DecodeError.h"

#include <algorithm>
#include <cstring>

namespace kvindo {

namespace {

// Walks the stream code by code. Positions are 64-bit: delta codes can move
// far past the picture, and such moves must neither wrap nor write.
class RleStream {
public:
    RleStream(const BmpHeader& header, std::span<const std::uint8_t> file, Image& image) noexcept
        : m_next(file.data() + header.dataOffset), m_end(file.data() + file.size()), m_image(image),
          m_width(image.width()), m_height(image.height()), m_rle4(header.compression == BmpRle4)
    {
    }

    void decode()
    {
        while (m_y < m_height) {
            if (m_end - m_next < 2) {
                if (lastRowFull())
                    return; // the end marks may be left off after the last row
                throw DecodeError("truncated BMP file: the RLE pixel data ends early");
            }
            const std::uint8_t count = m_next[0];
            const std::uint8_t code = m_next[1];
            m_next += 2;
            if (count != 0) {
                run(count, code);
                continue;
            }
            switch (code) {
            case 0: // end of line
                m_x = 0;
                ++m_y;
                break;
            case 1: // end of bitmap
                return;
            case 2: // move right and up (down in the picture)
                need(2);
                m_x += m_next[0];
                m_y += m_next[1];
                m_next += 2;
                break;
            default:
                literal(code);
                break;
            }
        }
    }

private:
    // Throws when fewer than `bytes` bytes of the stream are left.
    void need(std::size_t bytes) const
    {
        if (static_cast<std::size_t>(m_end - m_next) < bytes)
            throw DecodeError("truncated BMP file: the RLE pixel data ends in the middle of a code");
    }

    [[nodiscard]] bool lastRowFull() const noexcept { return m_y == m_height - 1 && m_x >= m_width; }

    // The row the stream is on (rows are stored bottom up) and how many of
    // `count` pixels from m_x still fall inside it.
    [[nodiscard]] std::uint8_t* row() noexcept { return m_image.row(static_cast<int>(m_height - 1 - m_y)); }
    [[nodiscard]] std::int64_t inside(std::int64_t count) const noexcept
    {
        return m_x >= m_width ? 0 : std::min(count, m_width - m_x);
    }

    // `count` pixels of one index (RLE8) or of two alternating indices (RLE4).
    void run(std::uint8_t count, std::uint8_t value) noexcept
    {
        const std::int64_t n = inside(count);
        if (n > 0) {
            std::uint8_t* p = row() + m_x;
            if (!m_rle4) {
                std::memset(p, value, static_cast<std::size_t>(n));
            } else {
                const std::uint8_t pair[2] = {static_cast<std::uint8_t>(value >> 4),
                                              static_cast<std::uint8_t>(value & 15)};
                for (std::int64_t i = 0; i < n; ++i)
                    p[i] = pair[i & 1];
            }
        }
        m_x += count;
    }

    // `count` indices stored one by one, the bytes padded to an even number.
    void literal(std::uint8_t count)
    {
        const std::size_t bytes = m_rle4 ? (count + 1u) / 2u : count;
        need(bytes);
        const std::int64_t n = inside(count);
        if (n > 0) {
            std::uint8_t* p = row() + m_x;
            if (!m_rle4) {
                std::memcpy(p, m_next, static_cast<std::size_t>(n));
            } else {
                for (std::int64_t i = 0; i < n; ++i) {
                    const std::uint8_t b = m_next[i / 2];
                    p[i] = (i & 1) != 0 ? b & 15 : b >> 4;
                }
            }
        }
        m_x += count;
        m_next += bytes;
        // The pad byte may be missing at the very end of the file.
        if ((bytes & 1) != 0 && m_next < m_end)
            ++m_next;
    }

    const std::uint8_t* m_next;
    const std::uint8_t* m_end;
    Image& m_image;
    std::int64_t m_width;
    std::int64_t m_height;
    bool m_rle4;
    std::int64_t m_x = 0;
    std::int64_t m_y = 0; // stored rows from the bottom
};

} // namespace

void decodeBmpRle(const BmpHeader& header, std::span<const std::uint8_t> file, Image& image)
{
    if (header.dataOffset > file.size())
        throw DecodeError("truncated BMP file: the pixel data ends early");
    RleStream(header, file, image).decode();
}

} // namespace kvindo
