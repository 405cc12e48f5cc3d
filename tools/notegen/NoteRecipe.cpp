/*
 * Maps the recipe's enums to bit depths and to the names that the command line and the manifest
 * use. It also turns a recipe's coded fields into a file name and back again. Names go through
 * small tables that are searched linearly in both directions. A file name is built with snprintf,
 * then the UTF-8 series and serial are appended. Parsing checks fixed character positions in the
 * decoded code points before it reads any digits.
 */
#include "tools/notegen/NoteRecipe.h"

#include "tools/notegen/GlyphFont.h"

#include <array>
#include <charconv>
#include <utility>
#include <cstdio>

namespace kvindo::notegen {

// Each enumerator has a case; the final return only serves a value outside the enumeration, which
// then counts as 24-bit.
int bitDepthOf(Storage storage) noexcept
{
    switch (storage) {
    case Storage::Rgb24: return 24;
    case Storage::Rgb32: return 32;
    case Storage::Gray8:
    case Storage::Palette8: return 8;
    }
    return 24;
}

namespace {

// A choice's names as the command line and the manifest write them; the
// first is what an unknown value is written as.
template <typename T>
using Names = std::array<std::pair<T, const char*>, 3>;

constexpr Names<Canvas> CanvasNames = {
    {{Canvas::Note, "note"}, {Canvas::A4Portrait, "a4-portrait"}, {Canvas::A4Landscape, "a4-landscape"}}};

constexpr Names<Background> BackgroundNames = {
    {{Background::Black, "black"}, {Background::Gray, "gray"}, {Background::White, "white"}}};

// A linear search; a value missing from the table, such as one cast from an out-of-range integer,
// gets the first name: "note" for Canvas, "black" for Background.
template <typename T>
const char* nameIn(const Names<T>& names, T value) noexcept
{
    for (const auto& [known, name] : names)
        if (known == value)
            return name;
    return names.front().second;
}

// Matches the whole name exactly and case-sensitively: "White" or "white " gives nothing, so
// callers must handle the empty optional.
template <typename T>
std::optional<T> valueIn(const Names<T>& names, std::string_view name) noexcept
{
    for (const auto& [value, known] : names)
        if (name == known)
            return value;
    return std::nullopt;
}

} // namespace

const char* backgroundName(Background background) noexcept { return nameIn(BackgroundNames, background); }

std::optional<Background> parseBackground(std::string_view name) noexcept { return valueIn(BackgroundNames, name); }

const char* canvasName(Canvas canvas) noexcept { return nameIn(CanvasNames, canvas); }

std::optional<Canvas> parseCanvas(std::string_view name) noexcept { return valueIn(CanvasNames, name); }

NoteName nameOf(const NoteRecipe& recipe)
{
    return {recipe.dpi, recipe.front, recipe.upright, recipe.denomination, recipe.series, recipe.serial};
}

// Example: dpi 200, front, upright, face value 100, series АА and serial 0000000 give
// Note-200-1-1-0100-АА0000000.bmp. The fields are padded but not cut, so parseNoteFileName reads a
// name back only when the dpi is at most 999, the face value at most 9999, the series is two
// Cyrillic capitals and the serial is seven digits.
std::string formatNoteFileName(const NoteName& name)
{
    char head[32];
    std::snprintf(head, sizeof head, "Note-%03d-%d-%d-%04d-", name.dpi, name.front ? 1 : 0, name.upright ? 1 : 0,
                  name.denomination);
    return head + encodeUtf8(name.series) + name.serial + ".bmp";
}

namespace {

bool allDigits(std::u32string_view s)
{
    for (const char32_t c : s)
        if (c < U'0' || c > U'9')
            return false;
    return true;
}

bool isCyrillicCapital(char32_t c) { return c == U'Ё' || (c >= U'А' && c <= U'Я'); }

int toInt(std::u32string_view digits)
{
    int v = 0;
    for (const char32_t c : digits)
        v = v * 10 + static_cast<int>(c - U'0');
    return v;
}

} // namespace

std::optional<NoteName> parseNoteFileName(std::string_view fileName)
{
    // Works on decoded code points so that each Cyrillic capital takes one position; in UTF-8
    // bytes each takes two, and the fixed offsets would not hold.
    const std::u32string s = decodeUtf8(fileName);
    // Note-ddd-s-o-vvvv-SSnnnnnnn.bmp: 31 characters.
    if (s.size() != 31 || s.substr(0, 5) != U"Note-" || s.substr(27) != U".bmp")
        return std::nullopt;
    // Positions: dpi 5–7, side 9, orientation 11, face value 13–16, series 18–19, serial 20–26,
    // with dashes between them.
    if (s[8] != U'-' || s[10] != U'-' || s[12] != U'-' || s[17] != U'-')
        return std::nullopt;
    const std::u32string_view v(s);
    if (!allDigits(v.substr(5, 3)) || !allDigits(v.substr(9, 1)) || !allDigits(v.substr(11, 1))
        || !allDigits(v.substr(13, 4)) || !allDigits(v.substr(20, 7)))
        return std::nullopt;
    // Side and orientation accept only 0 or 1, so a name with 2 there is rejected rather than read
    // as true.
    if ((s[9] != U'0' && s[9] != U'1') || (s[11] != U'0' && s[11] != U'1'))
        return std::nullopt;
    // Ё and А–Я only; lower-case letters and Latin capitals fail.
    for (const char32_t c : v.substr(18, 2))
        if (!isCyrillicCapital(c))
            return std::nullopt;

    NoteName name;
    name.dpi = toInt(v.substr(5, 3));
    name.front = s[9] == U'1';
    name.upright = s[11] == U'1';
    name.denomination = toInt(v.substr(13, 4));
    name.series = s.substr(18, 2);
    // The serial is stored as UTF-8; its seven digits are ASCII, so it matches the serial as the
    // recipe holds it.
    name.serial = encodeUtf8(v.substr(20, 7));
    return name;
}

} // namespace kvindo::notegen
