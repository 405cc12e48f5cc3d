#include "io/PixelSwap.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KVINDO_SSSE3 1
#include <immintrin.h>
#endif

namespace kvindo {

namespace {

void bgrToRgbScalar(const std::uint8_t* src, std::uint8_t* dst, int from, int to) noexcept
{
    for (int x = from; x < to; ++x) {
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

// Where output byte k of a 48-byte block of 16 pixels comes from: the same
// pixel's bytes in reverse order.
constexpr int bgrSource(int k)
{
    return 3 * (k / 3) + 2 - k % 3;
}

// The shuffle that fills output bytes 16 * out .. 16 * out + 15 with those
// found in input vector `in` (bytes 16 * in .. 16 * in + 15); the others
// become 0 (an index of -128 clears a byte), to be merged by OR.
__attribute__((target("ssse3"))) __m128i bgrOrder(int out, int in) noexcept
{
    alignas(16) std::int8_t order[16];
    for (int i = 0; i < 16; ++i) {
        const int from = bgrSource(16 * out + i);
        order[i] = static_cast<std::int8_t>(from / 16 == in ? from % 16 : -128);
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(order));
}

// Sixteen pixels (48 bytes) per step: three loads, each output vector
// merged from the shuffles of the input vectors it draws on, three aligned
// stores, which may bypass the cache (see bgrToRgb). The pixels before the
// first aligned one, and those after the last whole step, are left to the
// caller's byte loop (it is told where the steps begin and end).
struct StepRange {
    int begin = 0;
    int end = 0;
};

template <bool BypassCache>
__attribute__((target("ssse3"))) inline void store16(__m128i* to, __m128i value) noexcept
{
    if constexpr (BypassCache)
        _mm_stream_si128(to, value);
    else
        _mm_store_si128(to, value);
}

template <bool BypassCache>
__attribute__((target("ssse3"))) StepRange bgrToRgbSsse3(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept
{
    // 3 and 16 share no factor, so one of the first 16 pixels is aligned.
    int begin = 0;
    while (begin < width && (reinterpret_cast<std::uintptr_t>(dst + 3 * begin) & 15) != 0)
        ++begin;
    static const __m128i o0a = bgrOrder(0, 0), o0b = bgrOrder(0, 1);
    static const __m128i o1a = bgrOrder(1, 0), o1b = bgrOrder(1, 1), o1c = bgrOrder(1, 2);
    static const __m128i o2b = bgrOrder(2, 1), o2c = bgrOrder(2, 2);
    int x = begin;
    for (; x + 16 <= width; x += 16) {
        const std::uint8_t* s = src + 3 * x;
        auto* d = reinterpret_cast<__m128i*>(dst + 3 * x);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
        store16<BypassCache>(d, _mm_or_si128(_mm_shuffle_epi8(a, o0a), _mm_shuffle_epi8(b, o0b)));
        store16<BypassCache>(d + 1, _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, o1a), _mm_shuffle_epi8(b, o1b)),
                                              _mm_shuffle_epi8(c, o1c)));
        store16<BypassCache>(d + 2, _mm_or_si128(_mm_shuffle_epi8(b, o2b), _mm_shuffle_epi8(c, o2c)));
    }
    // Streaming stores are weakly ordered: fenced before anything else
    // (another thread handed the image) can read the row.
    if constexpr (BypassCache)
        _mm_sfence();
    return {begin, x};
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

void bgrToRgb(const std::uint8_t* src, std::uint8_t* dst, int width, bool bypassCache) noexcept
{
#ifdef KVINDO_SSSE3
    if (haveSsse3()) {
        const StepRange steps
            = bypassCache ? bgrToRgbSsse3<true>(src, dst, width) : bgrToRgbSsse3<false>(src, dst, width);
        bgrToRgbScalar(src, dst, 0, steps.begin);
        bgrToRgbScalar(src, dst, steps.end, width);
        return;
    }
#endif
    (void)bypassCache;
    bgrToRgbScalar(src, dst, 0, width);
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
