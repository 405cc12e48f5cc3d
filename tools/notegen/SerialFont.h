#pragma once

#include "tools/notegen/GlyphFont.h"

#include <QPainterPath>

#include <filesystem>
#include <map>
#include <string>

namespace kvindo::notegen {

// A bold serif font prepared for serial numbers: the ten digits and the
// series capitals as a numbering press prints them, in millimetres.
//
// Every figure's ink box starts at x = 0; the tops of the digits and of the
// capitals lie at y = 0 and their feet at CharHeight (3.6 mm). Digits are
// narrowed, all by one factor, so that the widest is DigitInkWidth; capitals
// are narrowed one by one to at most LetterSlot. Made once; read-only after.
class SerialFont {
public:
    explicit SerialFont(const std::filesystem::path& file);

    [[nodiscard]] const std::string& name() const noexcept { return m_font.name(); }
    [[nodiscard]] const std::filesystem::path& file() const noexcept { return m_font.file(); }

    [[nodiscard]] const QPainterPath& figure(char32_t c) const;
    [[nodiscard]] double inkWidth(char32_t c) const;

    // The capitals usable as series letters in this font: those whose ink
    // forms one run of columns, so that each makes one character cell.
    [[nodiscard]] const std::u32string& seriesLetters() const noexcept { return m_letters; }

private:
    GlyphFont m_font;
    std::map<char32_t, QPainterPath> m_figures;
    std::u32string m_letters;
};

// The capitals series are drawn from, before the per-font check: Ё, Й, Ъ, Ы,
// Ь are not used on notes, and Д, Ц, Щ reach below the line.
inline constexpr std::u32string_view SeriesCandidates = U"АБВГЕЖЗИКЛМНОПРСТУФХЧШЭЮЯ";

// Lowest darkness of an inner ink column relative to the darkest column of a
// figure drawn at PixelsPerMm; 0 when the figure falls apart into two runs
// of columns.
[[nodiscard]] double weakestColumnShare(const QPainterPath& figure, double pixelsPerMm);

} // namespace kvindo::notegen
