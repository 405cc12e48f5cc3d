#include "engine/BufferPool.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kvindo {

namespace {

thread_local BufferPool* t_current = nullptr;

// A large buffer starts with a header holding the bytes usable after it and
// the source it came from (null for the global allocator), so that a buffer
// larger than asked for (a kept one reused) is known at its release and
// goes back where it came from, whichever pool is current then. The header
// keeps the buffer's alignment that of the global allocator.
struct Header {
    std::size_t capacity;
    PageSource* source;
};
constexpr std::size_t HeaderBytes = std::max(sizeof(Header), std::size_t{__STDCPP_DEFAULT_NEW_ALIGNMENT__});
static_assert(HeaderBytes % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0);

// A new buffer is made this much larger than asked for, in whole steps, so
// that the next scan, a little larger, still fits it (and, when it is of
// the size of the largest asked for lately, as large as that: the scans of
// a run differ in size and storage, and so share a few buffers). Pages never
// written cost nothing.
constexpr std::size_t HeadroomShare = 4; // a quarter
constexpr std::size_t CapacityStep = std::size_t{64} << 10;

// A kept buffer serves requests down to this fraction of its size, so that
// buffers of similar scans in different storages (8, 24 and 32 bits a
// pixel) serve each other, while a huge page's does not serve notes.
constexpr std::size_t MostOversize = 8;

// A kept buffer that no request took in this many scans goes back to the
// system.
constexpr std::uint64_t IdleScans = BufferPool::IdleScans;

Header headerOf(const void* block) noexcept
{
    Header header{};
    std::memcpy(&header, block, sizeof header);
    return header;
}

void* blockOf(void* p) noexcept { return static_cast<unsigned char*>(p) - HeaderBytes; }
void* dataOf(void* block) noexcept { return static_cast<unsigned char*>(block) + HeaderBytes; }

void* newBlock(std::size_t capacity, PageSource* source)
{
    if (capacity > std::numeric_limits<std::size_t>::max() - HeaderBytes)
        throw std::bad_alloc();
    void* block = source != nullptr ? source->allocate(HeaderBytes + capacity) : ::operator new(HeaderBytes + capacity);
    const Header header{capacity, source};
    std::memcpy(block, &header, sizeof header);
    return block;
}

void freeBlock(void* block) noexcept
{
    const Header header = headerOf(block);
    if (header.source != nullptr)
        header.source->release(block, HeaderBytes + header.capacity);
    else
        ::operator delete(block);
}

std::size_t withHeadroom(std::size_t bytes) noexcept
{
    const std::size_t wanted = bytes + bytes / HeadroomShare;
    if (wanted < bytes || wanted > std::numeric_limits<std::size_t>::max() - CapacityStep)
        return bytes;
    return (wanted + CapacityStep - 1) / CapacityStep * CapacityStep;
}

} // namespace

BufferPool::BufferPool(std::size_t limitBytes, PageSource* source) noexcept
    : m_limitBytes(limitBytes), m_source(source)
{
}

BufferPool::~BufferPool()
{
    for (const Kept& kept : m_kept)
        freeBlock(kept.block);
}

BufferPool* BufferPool::current() noexcept { return t_current; }

void BufferPool::scanDone() noexcept
{
    for (std::size_t k = m_kept.size(); k-- > 0;)
        if (m_kept[k].lastUsed + IdleScans <= m_scan)
            release(k);
    ++m_scan;
    m_peaks[m_scan % m_peaks.size()] = 0;
}

std::size_t BufferPool::sizeForNew(std::size_t bytes) const noexcept
{
    const std::size_t recent = *std::max_element(m_peaks.begin(), m_peaks.end());
    return recent / MostOversize <= bytes ? recent : bytes;
}

void* BufferPool::take(std::size_t bytes) noexcept
{
    std::size_t& peak = m_peaks[m_scan % m_peaks.size()];
    peak = std::max(peak, bytes);
    // The smallest kept buffer that holds the request, if it is not too
    // large: a huge one is not spent on small requests, so that it goes
    // when its scans are over.
    std::size_t best = m_kept.size();
    for (std::size_t k = 0; k < m_kept.size(); ++k) {
        const std::size_t capacity = m_kept[k].capacity;
        if (capacity >= bytes && capacity / MostOversize <= bytes && (best == m_kept.size() || capacity < m_kept[best].capacity))
            best = k;
    }
    if (best == m_kept.size())
        return nullptr;
    void* block = m_kept[best].block;
    m_keptBytes -= m_kept[best].capacity;
    m_kept[best] = m_kept.back();
    m_kept.pop_back();
    return block;
}

void BufferPool::keep(void* block, std::size_t capacity) noexcept
{
    if (capacity > m_limitBytes - std::min(m_keptBytes, m_limitBytes)) {
        freeBlock(block);
        return;
    }
    try {
        m_kept.push_back({block, capacity, m_scan});
    } catch (...) {
        freeBlock(block);
        return;
    }
    m_keptBytes += capacity;
}

void BufferPool::release(std::size_t index) noexcept
{
    freeBlock(m_kept[index].block);
    m_keptBytes -= m_kept[index].capacity;
    m_kept[index] = m_kept.back();
    m_kept.pop_back();
}

void* BufferPool::allocate(std::size_t bytes)
{
    if (bytes < LeastPooledBytes)
        return ::operator new(bytes);
    BufferPool* pool = t_current;
    if (pool == nullptr)
        return dataOf(newBlock(bytes, nullptr));
    if (void* block = pool->take(bytes))
        return dataOf(block);
    return dataOf(newBlock(withHeadroom(pool->sizeForNew(bytes)), pool->m_source));
}

void BufferPool::deallocate(void* p, std::size_t bytes) noexcept
{
    if (p == nullptr)
        return;
    if (bytes < LeastPooledBytes) {
        ::operator delete(p);
        return;
    }
    void* block = blockOf(p);
    if (BufferPool* pool = t_current)
        pool->keep(block, headerOf(block).capacity);
    else
        freeBlock(block);
}

BufferPoolScope::BufferPoolScope(BufferPool& pool) noexcept
    : m_previous(t_current)
{
    t_current = &pool;
}

BufferPoolScope::~BufferPoolScope() { t_current = m_previous; }

} // namespace kvindo
