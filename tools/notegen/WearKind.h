#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kvindo::notegen {

// The kinds of wear a generated scan can show. The note's own: folds and
// creases, crumpling, grime and yellowing, stains, faded number ink and a
// dog-eared corner; the scan's: dust and hairs on the glass, a lid shadow
// along an edge, a slight defocus and a JPEG round trip.
enum class WearKind : std::uint8_t {
    Fold,
    Crumple,
    Grime,
    Stain,
    FadedInk,
    DogEar,
    Dust,
    Hair,
    LidShadow,
    Defocus,
    Jpeg,
};

inline constexpr int WearKindCount = 11;

// "fold", "crumple", "grime", "stain", "faded-ink", "dog-ear", "dust",
// "hair", "lid-shadow", "defocus", "jpeg", as the manifest writes them.
[[nodiscard]] const char* wearKindName(WearKind kind) noexcept;
[[nodiscard]] std::optional<WearKind> parseWearKind(std::string_view name) noexcept;

// A set of wear kinds.
class WearKinds {
public:
    constexpr WearKinds() noexcept = default;
    constexpr WearKinds(std::initializer_list<WearKind> kinds) noexcept
    {
        for (const WearKind kind : kinds)
            add(kind);
    }

    constexpr void add(WearKind kind) noexcept { m_bits |= bitOf(kind); }
    constexpr void add(WearKinds kinds) noexcept { m_bits |= kinds.m_bits; }
    [[nodiscard]] constexpr bool contains(WearKind kind) const noexcept { return (m_bits & bitOf(kind)) != 0; }
    [[nodiscard]] constexpr bool empty() const noexcept { return m_bits == 0; }
    // The kinds of both sets.
    [[nodiscard]] constexpr WearKinds common(WearKinds other) const noexcept
    {
        WearKinds both;
        both.m_bits = m_bits & other.m_bits;
        return both;
    }

    friend constexpr bool operator==(WearKinds, WearKinds) noexcept = default;

private:
    static constexpr std::uint16_t bitOf(WearKind kind) noexcept
    {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(kind));
    }

    std::uint16_t m_bits = 0;
};

// The names of the kinds joined by ';' in the order of WearKind; empty for
// none.
[[nodiscard]] std::string formatWearKinds(WearKinds kinds);

// Reads such a list back; nothing when a name is unknown.
[[nodiscard]] std::optional<WearKinds> parseWearKinds(std::string_view text);

// The wear one note of a scan shows: the level it was drawn at (0 to 1; 0
// for none), the kinds applied to the note and to its scan, and of the
// marks that lie in places (a fold, a stain, a dog-ear, dust, a hair) those
// that cross one of its number fields.
struct WearRecord {
    double level = 0.0;
    WearKinds applied;
    WearKinds onFields;
    friend bool operator==(const WearRecord&, const WearRecord&) = default;
};

} // namespace kvindo::notegen
