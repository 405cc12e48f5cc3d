#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kvindo {

// The gray level every direct colour ends at after the halftone step and
// the gray step (see halftoneGray): a table of all 2^24 colours whose rows
// (the 256 blues of one red and green) are worked out on first use, so that
// a scan pays only for the reds and greens it holds. The rows are laid out
// one after another in the order they are first met, so that the memory
// they take is touched page by page in full rather than a little on many
// pages. A row is filled once, under a lock, and read without one ever
// after, so any number of threads may share the table.
class HalftoneGrays {
public:
    // The table of the whole program, made on first use.
    [[nodiscard]] static const HalftoneGrays& shared();

    HalftoneGrays(const HalftoneGrays&) = delete;
    HalftoneGrays& operator=(const HalftoneGrays&) = delete;
    ~HalftoneGrays();

    [[nodiscard]] std::uint8_t gray(std::uint32_t r, std::uint32_t g, std::uint32_t b) const noexcept
    {
        return row((r << 8) | g)[b];
    }

    // By the colour's index R << 16 | G << 8 | B.
    [[nodiscard]] std::uint8_t grayOfIndex(std::uint32_t rgb) const noexcept { return row(rgb >> 8)[rgb & 0xFF]; }

    // The grays of one red and green (rg = R << 8 | G), by blue.
    [[nodiscard]] const std::uint8_t* row(std::uint32_t rg) const noexcept
    {
        const std::uint8_t* filled = m_rows[rg].load(std::memory_order_acquire);
        if (filled == nullptr) [[unlikely]]
            filled = fill(rg);
        return filled;
    }

    // Fills every row not filled yet.
    void fillAll() const;

private:
    struct Constants;

    HalftoneGrays();
    [[nodiscard]] const std::uint8_t* fill(std::uint32_t rg) const;

    std::unique_ptr<const Constants> m_constants;
    std::unique_ptr<std::atomic<const std::uint8_t*>[]> m_rows; // 2^16 rows: where each was written, or null
    mutable std::vector<std::unique_ptr<std::uint8_t[]>> m_slabs; // the rows, written one after another
    mutable std::size_t m_slabRows = 0;                           // rows written in the last slab
    mutable std::mutex m_mutex;
};

} // namespace kvindo
