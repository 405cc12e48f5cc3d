#include "batch/LargePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace kvindo {

namespace {

constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// Requests below a huge page gain nothing from one.
constexpr std::size_t LeastHugeBytes = HugePageBytes;

std::size_t roundUp(std::size_t bytes, std::size_t step) { return (bytes + step - 1) / step * step; }

class LargePageSource final : public PageSource {
public:
    void* allocate(std::size_t bytes) override
    {
        if (bytes < LeastHugeBytes)
            return ::operator new(bytes);
        if (bytes > SIZE_MAX - 2 * HugePageBytes)
            throw std::bad_alloc();
        // Mapped with a huge page of slack, then trimmed to start on a huge
        // page's boundary, so that every whole huge page of it can be one.
        const std::size_t length = roundUp(bytes, HugePageBytes);
        void* mapped = mmap(nullptr, length + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        auto* const first = static_cast<unsigned char*>(mapped);
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(first);
        const std::size_t head = roundUp(address, HugePageBytes) - address;
        if (head > 0)
            munmap(first, head);
        munmap(first + head + length, HugePageBytes - head);
        void* block = first + head;
        // Advice only: without it the memory is the same, in small pages.
        (void)madvise(block, length, MADV_HUGEPAGE);
        return block;
    }

    void release(void* block, std::size_t bytes) noexcept override
    {
        if (bytes < LeastHugeBytes)
            ::operator delete(block);
        else
            munmap(block, roundUp(bytes, HugePageBytes));
    }
};

} // namespace

PageSource& largePages() noexcept
{
    static LargePageSource source;
    return source;
}

} // namespace kvindo
