#pragma once

#include <cstdint>

namespace kvindo::notegen {

// SplitMix64 step: spreads a seed over 64 bits; used to seed Random and to
// derive independent seeds (one per note) from one run seed.
[[nodiscard]] constexpr std::uint64_t splitMix64(std::uint64_t& state) noexcept
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The seed of stream Index under a run seed.
[[nodiscard]] constexpr std::uint64_t deriveSeed(std::uint64_t seed, std::uint64_t index) noexcept
{
    std::uint64_t s = seed ^ (index * 0xD1B54A32D192ED03ull);
    const std::uint64_t first = splitMix64(s);
    return first ^ splitMix64(s);
}

// xoshiro256** generator. Every draw is made from the raw 64-bit output with
// integer arithmetic and exact scaling, so the same seed gives the same
// numbers with any compiler and standard library.
class Random {
public:
    explicit constexpr Random(std::uint64_t seed) noexcept
    {
        for (auto& word : m_state)
            word = splitMix64(seed);
    }

    constexpr std::uint64_t next() noexcept
    {
        const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    // Uniform in [0, 1), 53 bits.
    constexpr double uniform() noexcept { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // Uniform in [lo, hi).
    constexpr double uniform(double lo, double hi) noexcept { return lo + (hi - lo) * uniform(); }

    // Uniform integer in [lo, hi], both inclusive (lo <= hi).
    constexpr int uniformInt(int lo, int hi) noexcept
    {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
        // The high 32 bits times the span, shifted down: bias below 2^-32.
        const std::uint64_t r = ((next() >> 32) * span) >> 32;
        return static_cast<int>(lo + static_cast<std::int64_t>(r));
    }

    constexpr bool chance(double p) noexcept { return uniform() < p; }

    // Roughly normal with mean 0 and deviation 1: the centred sum of four
    // uniforms, scaled (bounded by +-3.46).
    constexpr double normal() noexcept
    {
        double sum = uniform();
        sum += uniform();
        sum += uniform();
        sum += uniform();
        return (sum - 2.0) * 1.7320508075688772;
    }

private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

    std::uint64_t m_state[4] = {};
};

} // namespace kvindo::notegen
