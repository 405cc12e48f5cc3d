#pragma once

#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvindo {

// The capitals a note's series is printed in, in the order of the letter
// sheet, as UTF-8. Ё, Й, Ъ, Ы and Ь are not used on notes, and Д, Ц and Щ
// reach below the line of the number.
inline constexpr std::size_t SeriesLetterCount = 25;
inline constexpr std::array<std::string_view, SeriesLetterCount> SeriesLetters = {
    "А", "Б", "В", "Г", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О",
    "П", "Р", "С", "Т", "У", "Ф", "Х", "Ч", "Ш", "Э", "Ю", "Я",
};

// The index of a letter (UTF-8, one character) in SeriesLetters; -1 for any
// other text.
[[nodiscard]] int seriesLetterIndex(std::string_view letter) noexcept;

// The characters of a UTF-8 text, each as its bytes: a series read ("ЭГ",
// "Э*") as its two letters. A stray continuation byte stands alone.
[[nodiscard]] std::vector<std::string_view> utf8Characters(std::string_view text);

// The reference picture of the series letters, laid out as the digits'
// sheet: one row of one-pixel frames, 27 columns wide and 31 apart, the
// first at column 3, rows 2 to 37; each letter's box is its frame's
// interior, rows 3 to 36.
namespace lettersheet {

inline constexpr int FrameWidth = 27;
inline constexpr int FrameStep = 31;
inline constexpr int FirstFrameLeft = 3;
inline constexpr int Width = FirstFrameLeft + FrameStep * static_cast<int>(SeriesLetterCount);
inline constexpr int Height = ReferenceGlyphs::SheetHeight;
inline constexpr int FrameTop = 2;
inline constexpr int FrameBottom = 37;
inline constexpr int BoxTop = ReferenceGlyphs::GlyphTop;
inline constexpr int BoxBottom = ReferenceGlyphs::GlyphBottom;

[[nodiscard]] constexpr int frameLeft(std::size_t letter) noexcept
{
    return FirstFrameLeft + FrameStep * static_cast<int>(letter);
}

[[nodiscard]] constexpr GlyphBox box(std::size_t letter) noexcept
{
    return {frameLeft(letter) + 1, frameLeft(letter) + FrameWidth - 1};
}

} // namespace lettersheet

// The letter sheet that the engine carries (lettersheet::Width x Height gray
// pixels).
[[nodiscard]] Image BuiltinLetterSheet();

} // namespace kvindo
