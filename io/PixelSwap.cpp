#include "io/PixelSwap.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KVINDO_SSSE3 1
#include <immintrin.h>
#endif

namespace kvindo {

namespace {

void bgrToRgbScalar(const std::uint8_t* src, std::uint8_t* dst, int from, int width) noexcept
{
    for (int x = from; x < width; ++x) {
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
    }
}

void bgrxToColourScalar(const std::uint8_t* src, Colour* dst, int from, int width) noexcept
{
    for (int x = from; x < width; ++x)
        dst[x] = makeColour(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
}

#ifdef KVINDO_SSSE3

// Every x86-64 processor of the last fifteen years has SSSE3's byte
// shuffle; the baseline the compiler targets does not, so it is asked for
// here and used when the processor reports it.
bool haveSsse3() noexcept
{
    static const bool have = __builtin_cpu_supports("ssse3") != 0;
    return have;
}

// Loads 16 bytes, reorders them by `order` and stores them.
__attribute__((target("ssse3"))) inline void shuffle16(const std::uint8_t* src, void* dst, __m128i order) noexcept
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(static_cast<__m128i*>(dst), _mm_shuffle_epi8(v, order));
}

// Five pixels (15 bytes) per step: 16 bytes are loaded, the three bytes of
// each pixel reversed, and 16 bytes stored; the 16th byte is the next
// pixel's first, which the next step writes again. Four steps go together
// so that the processor overlaps their loads and stores (twice as fast as
// one at a time). The loops stop while a whole 16 bytes still lie inside
// both rows; the caller does the rest byte by byte.
__attribute__((target("ssse3"))) int bgrToRgbSsse3(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int x = 0;
    for (; x + 21 <= width; x += 20) {
        shuffle16(src + 3 * x, dst + 3 * x, order);
        shuffle16(src + 3 * x + 15, dst + 3 * x + 15, order);
        shuffle16(src + 3 * x + 30, dst + 3 * x + 30, order);
        shuffle16(src + 3 * x + 45, dst + 3 * x + 45, order);
    }
    for (; x + 6 <= width; x += 5)
        shuffle16(src + 3 * x, dst + 3 * x, order);
    return x;
}

// Four pixels per step, four steps together; the unused byte becomes 0 (an
// index of -128 in the shuffle clears a byte).
__attribute__((target("ssse3"))) int bgrxToColourSsse3(const std::uint8_t* src, Colour* dst, int width) noexcept
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        shuffle16(src + 4 * x, dst + x, order);
        shuffle16(src + 4 * x + 16, dst + x + 4, order);
        shuffle16(src + 4 * x + 32, dst + x + 8, order);
        shuffle16(src + 4 * x + 48, dst + x + 12, order);
    }
    for (; x + 4 <= width; x += 4)
        shuffle16(src + 4 * x, dst + x, order);
    return x;
}

#endif

} // namespace

void bgrToRgb(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept
{
    int done = 0;
#ifdef KVINDO_SSSE3
    if (haveSsse3())
        done = bgrToRgbSsse3(src, dst, width);
#endif
    bgrToRgbScalar(src, dst, done, width);
}

void bgrxToColour(const std::uint8_t* src, Colour* dst, int width) noexcept
{
    int done = 0;
#ifdef KVINDO_SSSE3
    if (haveSsse3())
        done = bgrxToColourSsse3(src, dst, width);
#endif
    bgrxToColourScalar(src, dst, done, width);
}

} // namespace kvindo
