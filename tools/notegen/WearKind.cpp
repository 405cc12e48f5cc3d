/*
 * Maps each wear kind to its manifest name through one table, read both ways: kind to name, name
 * to kind, and a set to a ';'-joined list and back. The table's order fixes the order of the
 * written list.
 */
#include "tools/notegen/WearKind.h"

#include <array>
#include <utility>

namespace kvindo::notegen {

namespace {

// Sized by WearKindCount, so it needs one entry per kind; a kind left out would be named "" and
// dropped by formatWearKinds.
constexpr std::array<std::pair<WearKind, const char*>, WearKindCount> KindNames = {{
    {WearKind::Fold, "fold"},
    {WearKind::Crumple, "crumple"},
    {WearKind::Grime, "grime"},
    {WearKind::Stain, "stain"},
    {WearKind::FadedInk, "faded-ink"},
    {WearKind::DogEar, "dog-ear"},
    {WearKind::Dust, "dust"},
    {WearKind::Hair, "hair"},
    {WearKind::LidShadow, "lid-shadow"},
    {WearKind::Defocus, "defocus"},
    {WearKind::Jpeg, "jpeg"},
}};

} // namespace

const char* wearKindName(WearKind kind) noexcept
{
    for (const auto& [known, name] : KindNames)
        if (known == kind)
            return name;
    return "";
}

std::optional<WearKind> parseWearKind(std::string_view name) noexcept
{
    for (const auto& [kind, known] : KindNames)
        if (name == known)
            return kind;
    return std::nullopt;
}

std::string formatWearKinds(WearKinds kinds)
{
    std::string text;
    for (const auto& [kind, name] : KindNames) {
        if (!kinds.contains(kind))
            continue;
        if (!text.empty())
            text += ';';
        text += name;
    }
    return text;
}

std::optional<WearKinds> parseWearKinds(std::string_view text)
{
    WearKinds kinds;
    // Empty text is the empty set; a trailing or doubled ';' still fails, since its empty piece
    // matches no name.
    if (text.empty())
        return kinds;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(';', start);
        // With no ';' left the piece runs to the end: "fold;dust" reads "fold" (end 4), then
        // "dust" from start 5.
        const std::optional<WearKind> kind
            = parseWearKind(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!kind)
            return std::nullopt;
        kinds.add(*kind);
        if (end == std::string_view::npos)
            return kinds;
        start = end + 1;
    }
}

} // namespace kvindo::notegen
