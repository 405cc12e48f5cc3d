#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kvindo {

// The gray level every direct colour ends at after the halftone step and
// the gray step (see halftoneGray): a table of all 2^24 colours whose rows
// (the 256 blues of one red and green) are worked out on first use, so that
// a scan pays only for the reds and greens it holds, and memory is touched
// only there. A row is filled once, under a lock, and read without one
// ever after, so any number of threads may share the table.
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
        if (m_filled[rg].load(std::memory_order_acquire) == 0) [[unlikely]]
            fill(rg);
        return m_table.get() + (static_cast<std::size_t>(rg) << 8);
    }

private:
    struct Constants;

    HalftoneGrays();
    void fill(std::uint32_t rg) const noexcept;

    std::unique_ptr<const Constants> m_constants;
    std::unique_ptr<std::uint8_t[]> m_table;                // 2^24 levels, a row written when filled
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_filled;  // 2^16 rows: 1 once written
    mutable std::mutex m_mutex;
};

} // namespace kvindo
