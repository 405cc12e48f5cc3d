#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace kvindo {

// Large buffers (image storage, scratch planes) kept from one scan to the
// next on one thread, so that a run over many scans neither asks the
// system for fresh memory for every scan nor has the kernel fault every
// page of it in again.
//
// A pool serves the thread on which a BufferPoolScope has made it current,
// one thread at a time. Elsewhere, and for small buffers always, memory
// comes from and goes back to the global allocator as usual: a caller that
// keeps no pool pays nothing and holds nothing.
//
// A buffer given back is kept for the next request it fits and is not
// many times larger than. The buffers no request took in the last few scans
// (as scanDone counts them) go back to the system, so that one huge page
// does not keep its memory through the smaller ones after it; and the pool
// never keeps more than its limit.
// Where a pool gets the memory of the buffers it makes, and gives it back:
// the global allocator, unless the platform offers memory that is cheaper to
// fault in (pages the kernel maps two megabytes at a time, say).
class PageSource {
public:
    virtual ~PageSource() = default;
    // At least `bytes`, aligned for any type; throws std::bad_alloc.
    [[nodiscard]] virtual void* allocate(std::size_t bytes) = 0;
    // A block from allocate, with the byte count asked for then.
    virtual void release(void* block, std::size_t bytes) noexcept = 0;
};

class BufferPool {
public:
    // Buffers of at least this many bytes go through the pool.
    static constexpr std::size_t LeastPooledBytes = std::size_t{64} << 10;
    // What a pool keeps at most, by default: the buffers of a few A4 pages.
    static constexpr std::size_t DefaultLimitBytes = std::size_t{512} << 20;
    // A kept buffer that no request took in this many scans is released.
    static constexpr std::uint64_t IdleScans = 16;

    // The buffers the pool makes come from `source`, or from the global
    // allocator without one; a source outlives every buffer it gave.
    explicit BufferPool(std::size_t limitBytes = DefaultLimitBytes, PageSource* source = nullptr) noexcept;
    ~BufferPool();
    BufferPool(const BufferPool&) = delete;
    BufferPool& operator=(const BufferPool&) = delete;

    // Ends a scan: the buffers kept and not taken in the last few scans are
    // released.
    void scanDone() noexcept;

    // What the pool keeps for reuse now.
    [[nodiscard]] std::size_t keptBytes() const noexcept { return m_keptBytes; }
    [[nodiscard]] std::size_t keptBuffers() const noexcept { return m_kept.size(); }

    // The pool current on this thread, or null.
    [[nodiscard]] static BufferPool* current() noexcept;

    // Storage for PooledAllocator: from the current pool when there is one
    // and the request is large, else from the global allocator. A buffer is
    // given back with the byte count it was asked for with.
    [[nodiscard]] static void* allocate(std::size_t bytes);
    static void deallocate(void* p, std::size_t bytes) noexcept;

private:
    friend class BufferPoolScope;

    struct Kept {
        void* block = nullptr;      // as its source gave it
        std::size_t capacity = 0;   // bytes usable after the header
        std::uint64_t lastUsed = 0; // the scan in which it was last given back
    };

    // A kept buffer for a request, or null; notes the request's size.
    [[nodiscard]] void* take(std::size_t bytes) noexcept;
    // The size to make a new buffer for a request of `bytes`.
    [[nodiscard]] std::size_t sizeForNew(std::size_t bytes) const noexcept;
    void keep(void* block, std::size_t capacity) noexcept;
    void release(std::size_t index) noexcept;

    std::size_t m_limitBytes;
    PageSource* m_source;
    std::size_t m_keptBytes = 0;
    std::uint64_t m_scan = 0;
    std::vector<Kept> m_kept;
    std::array<std::size_t, IdleScans> m_peaks{}; // the largest request of each of the last scans
};

// Makes a pool current on this thread for the scope's life; the pool current
// before comes back after it.
class BufferPoolScope {
public:
    explicit BufferPoolScope(BufferPool& pool) noexcept;
    ~BufferPoolScope();
    BufferPoolScope(const BufferPoolScope&) = delete;
    BufferPoolScope& operator=(const BufferPoolScope&) = delete;

private:
    BufferPool* m_previous;
};

// An allocator drawing large buffers from the thread's current pool.
template <typename T>
struct PooledAllocator {
    using value_type = T;

    PooledAllocator() noexcept = default;
    template <typename U>
    PooledAllocator(const PooledAllocator<U>&) noexcept // NOLINT(google-explicit-constructor)
    {
    }

    [[nodiscard]] T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(BufferPool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { BufferPool::deallocate(p, n * sizeof(T)); }

    template <typename U>
    friend bool operator==(const PooledAllocator&, const PooledAllocator<U>&) noexcept
    {
        return true;
    }
};

// A vector whose large storage comes from the thread's current pool.
template <typename T>
using PooledVector = std::vector<T, PooledAllocator<T>>;

} // namespace kvindo
