/*
 * Checks the pool that recycles image and vector storage between scans. While a BufferPoolScope
 * makes a pool current, freed buffers are kept, and a later allocation the kept buffer can hold
 * takes it back. scanDone marks the end of a scan, and buffers left unused long enough are
 * dropped. A byte limit caps what is kept. A PageSource, when given, supplies the large buffers
 * and receives them back, even after the pool is gone.
 */
#include "engine/BufferPool.h"
#include "engine/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <thread>
#include <vector>

namespace kvindo {
namespace {

constexpr int Mb = 1 << 20;

TEST(BufferPoolTest, AScanReusesTheBuffersOfTheScanBefore)
{
    BufferPool pool;
    const BufferPoolScope scope(pool);
    const std::uint8_t* first = nullptr;
    {
        const Image scan = Image::forOverwrite(PixelFormat::Rgb24, 2000, 1000);
        first = scan.data();
    }
    // The image died inside the scope, so its buffer is kept; scanDone ends the scan without
    // releasing it.
    pool.scanDone();
    EXPECT_EQ(pool.keptBuffers(), 1u);
    // A slightly larger scan still fits the buffer kept.
    const Image next = Image::forOverwrite(PixelFormat::Rgb24, 2100, 1050);
    // The equal data pointers prove reuse: about 6.6 MB is served from the 6 MB scan's buffer,
    // which leaves the pool empty.
    EXPECT_EQ(next.data(), first);
    EXPECT_EQ(pool.keptBuffers(), 0u);
}

TEST(BufferPoolTest, ReusedStorageStartsAsANewImageDoes)
{
    BufferPool pool;
    const BufferPoolScope scope(pool);
    const std::uint8_t* used = nullptr;
    {
        const Image dirty = Image::scratch(600, 400);
        used = dirty.data();
    }
    const Image fresh(PixelFormat::Rgb32, 600, 400);
    ASSERT_EQ(fresh.data(), used);
    // The storage was reused, yet the fresh image is all zeros: 600×400 pixels × 4 bytes = 960,000
    // zero bytes. The pooled vector is zero-filled too.
    EXPECT_EQ(std::count(fresh.data(), fresh.data() + fresh.stride() * 400, 0), 600 * 400 * 4);
    std::vector<int, PooledAllocator<int>> zeros(200000);
    EXPECT_EQ(std::count(zeros.begin(), zeros.end(), 0), 200000);
}

TEST(BufferPoolTest, AHugePageDoesNotKeepItsBufferThroughSmallerOnes)
{
    BufferPool pool;
    const BufferPoolScope scope(pool);
    {
        // Never written, so it costs no memory here.
        const Image huge = Image::forOverwrite(PixelFormat::Rgb32, 8000, 8000);
    }
    pool.scanDone();
    EXPECT_GE(pool.keptBytes(), std::size_t{250} * Mb);
    // IdleScans + 1 scans each use only a 1000×500 buffer, so the huge buffer sits unused that
    // long and must be dropped, leaving under 4 MiB.
    for (std::uint64_t scan = 0; scan <= BufferPool::IdleScans; ++scan) {
        const Image small = Image::forOverwrite(PixelFormat::Rgb24, 1000, 500);
        pool.scanDone();
    }
    EXPECT_LT(pool.keptBytes(), std::size_t{4} * Mb);
}

TEST(BufferPoolTest, KeepsNoMoreThanItsLimitAndNothingWithoutAScope)
{
    // Each 1000×2000 8-bit image needs 2,000,000 bytes. Both together exceed the 3 MiB limit
    // (3,145,728 bytes), so only one is kept.
    BufferPool pool(3 * Mb);
    {
        const BufferPoolScope scope(pool);
        const Image a = Image::forOverwrite(PixelFormat::Indexed8, 1000, 2000);
        const Image b = Image::forOverwrite(PixelFormat::Indexed8, 1000, 2000);
    }
    EXPECT_EQ(pool.keptBuffers(), 1u);
    EXPECT_LE(pool.keptBytes(), std::size_t{3} * Mb);

    // Outside the scope nothing goes to the pool, on this thread or another.
    EXPECT_EQ(BufferPool::current(), nullptr);
    { const Image c = Image::forOverwrite(PixelFormat::Indexed8, 1000, 500); }
    // The other thread sees no current pool, so its image's buffer is not kept and the count stays
    // at one.
    std::thread([&] {
        EXPECT_EQ(BufferPool::current(), nullptr);
        const Image d = Image::forOverwrite(PixelFormat::Indexed8, 1000, 500);
    }).join();
    EXPECT_EQ(pool.keptBuffers(), 1u);
}

TEST(BufferPoolTest, ScopesNestAndRestoreThePoolBefore)
{
    BufferPool outer;
    BufferPool inner;
    const BufferPoolScope a(outer);
    {
        const BufferPoolScope b(inner);
        EXPECT_EQ(BufferPool::current(), &inner);
        // This image dies before scope b ends, so its buffer goes to inner, not outer.
        const Image scan = Image::forOverwrite(PixelFormat::Rgb24, 500, 500);
    }
    EXPECT_EQ(BufferPool::current(), &outer);
    EXPECT_EQ(inner.keptBuffers(), 1u);
    EXPECT_EQ(outer.keptBuffers(), 0u);
}

// A source that hands out global memory and records what is out.
class CountingSource final : public PageSource {
public:
    // Records each block and its size, so release can check that every returned block was made
    // here with the same byte count.
    void* allocate(std::size_t bytes) override
    {
        void* block = ::operator new(bytes);
        m_out[block] = bytes;
        ++m_made;
        return block;
    }
    void release(void* block, std::size_t bytes) noexcept override
    {
        const auto it = m_out.find(block);
        ASSERT_NE(it, m_out.end()) << "released a block the source did not make";
        EXPECT_EQ(it->second, bytes);
        m_out.erase(it);
        ::operator delete(block);
    }
    [[nodiscard]] std::size_t made() const { return m_made; }
    [[nodiscard]] std::size_t out() const { return m_out.size(); }

private:
    std::map<void*, std::size_t> m_out;
    std::size_t m_made = 0;
};

TEST(BufferPoolTest, EveryBufferGoesBackWhereItCameFrom)
{
    CountingSource source;
    // Made with no pool current, given back to a pool with a source.
    auto* early = new PooledVector<std::uint8_t>(Mb);
    // Made by the pool, given back with no pool current.
    PooledVector<std::uint8_t>* escaped = nullptr;
    {
        // The scan buffer is the source's first block. The 8 MiB vector is its second, because the
        // kept 3 MB buffer is too small for it.
        BufferPool pool(BufferPool::DefaultLimitBytes, &source);
        const BufferPoolScope scope(pool);
        {
            const Image scan = Image::forOverwrite(PixelFormat::Rgb24, 1000, 1000);
            EXPECT_EQ(source.made(), 1u);
        }
        escaped = new PooledVector<std::uint8_t>(8 * Mb);
        EXPECT_EQ(source.made(), 2u);
        // early came from global memory, but it is freed while the pool is current, so the pool
        // keeps it beside the scan buffer.
        delete early;
        EXPECT_EQ(pool.keptBuffers(), 2u);
        // Small buffers never reach the source.
        const PooledVector<std::uint8_t> small(1000);
        EXPECT_EQ(source.made(), 2u);
    }
    // Destroying the pool gave the scan buffer back to source and did not hand it early, which
    // source never made; only escaped is still out.
    EXPECT_EQ(source.out(), 1u);
    // Freed with no pool current, escaped still returns to the source that made it.
    delete escaped;
    EXPECT_EQ(source.out(), 0u);
}

} // namespace
} // namespace kvindo
