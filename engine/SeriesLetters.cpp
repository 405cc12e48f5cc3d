/*
 * Maps a one-character UTF-8 text to its position in SeriesLetters, splits UTF-8 text into
 * per-character byte views, and wraps the linked-in gray bytes as the letter sheet image.
 */
#include "engine/SeriesLetters.h"

#include "engine/BuiltinEtalon.h"

#include <algorithm>

namespace kvindo {

namespace detail {
extern const std::uint8_t LetterGray[];
extern const std::size_t LetterGraySize;
} // namespace detail

int seriesLetterIndex(std::string_view letter) noexcept
{
    const auto it = std::find(SeriesLetters.begin(), SeriesLetters.end(), letter);
    return it == SeriesLetters.end() ? -1 : static_cast<int>(it - SeriesLetters.begin());
}

std::vector<std::string_view> utf8Characters(std::string_view text)
{
    std::vector<std::string_view> characters;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length: 1 below 0xC0 (ASCII or a stray continuation byte), 2 for
        // a Cyrillic capital's 0xD0 lead.
        std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A sequence cut short by the end of the text keeps only the bytes that are left.
        length = std::min(length, text.size() - i);
        // A truncated sequence ends where its continuation bytes do.
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = k;
                break;
            }
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

Image BuiltinLetterSheet()
{
    return grayImageFromBytes({detail::LetterGray, detail::LetterGraySize}, lettersheet::Width, lettersheet::Height);
}

} // namespace kvindo
