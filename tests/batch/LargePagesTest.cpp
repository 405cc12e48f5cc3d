/*
 * Checks that the large-page source returns memory for sizes on both sides of a 2 MiB boundary.
 * Each block must be non-null, aligned like operator new and writable to its last byte, and is
 * released with the size it was allocated with.
 */
#include "batch/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kvindo {
namespace {

TEST(LargePagesTest, GivesWritableAlignedMemoryOfEverySize)
{
    PageSource& source = largePages();
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{70000}, (std::size_t{2} << 20) - 1, std::size_t{2} << 20,
                                    (std::size_t{5} << 20) + 17}) {
        SCOPED_TRACE(bytes);
        void* block = source.allocate(bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(static_cast<unsigned char*>(block)[bytes - 1], 0xA5);
        source.release(block, bytes);
    }
}

} // namespace
} // namespace kvindo
