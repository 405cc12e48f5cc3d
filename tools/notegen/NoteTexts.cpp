/*
 * Builds, once, the outlines of the fixed texts on a note. For each of the five face values 10,
 * 50, 100, 500 and 1000 it also builds one words outline and one numeral outline, using the serif
 * text font and the bold digit font. Lookups by any other face value throw. fitInto maps such an
 * outline into a target rectangle.
 */
#include "tools/notegen/NoteTexts.h"

#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GlyphFont.h"

#include <QTransform>

#include <algorithm>
#include <stdexcept>

namespace kvindo::notegen {

NoteTexts::NoteTexts()
{
    const GlyphFont serif(textSerifFont(), "");
    const GlyphFont bold(defaultDigitFont(), "");

    m_bankTitle = settled(bold.textPath(U"БИЛЕТ БАНКА РОССИИ"));
    m_bankName = settled(bold.textPath(U"БАНК РОССИИ"));
    m_warning = settled(serif.textPath(U"Подделка билетов Банка России преследуется по закону"));
    m_year = settled(serif.textPath(U"1997"));
    const std::pair<int, std::u32string_view> words[] = {
        {10, U"ДЕСЯТЬ РУБЛЕЙ"}, {50, U"ПЯТЬДЕСЯТ РУБЛЕЙ"}, {100, U"СТО РУБЛЕЙ"},
        {500, U"ПЯТЬСОТ РУБЛЕЙ"}, {1000, U"ТЫСЯЧА РУБЛЕЙ"},
    };
    for (const auto& [value, text] : words) {
        m_words.emplace(value, settled(serif.textPath(text)));
        const std::string digits = std::to_string(value);
        m_numerals.emplace(value, settled(bold.textPath(decodeUtf8(digits))));
    }
}

// Throws std::invalid_argument for a face value outside the five, such as 200.
const QPainterPath& NoteTexts::valueWords(int denomination) const
{
    const auto it = m_words.find(denomination);
    if (it == m_words.end())
        throw std::invalid_argument("no words for this face value");
    return it->second;
}

const QPainterPath& NoteTexts::numeral(int denomination) const
{
    const auto it = m_numerals.find(denomination);
    if (it == m_numerals.end())
        throw std::invalid_argument("no numeral for this face value");
    return it->second;
}

// The steps apply to points in reverse order: move the box centre to the origin, scale uniformly,
// then move it to the target centre. Example: a box 200 wide and 50 high fitted into a 100 by 100
// target scales by min(100/50, 100/200) = 0.5, limited by its width.
QTransform fitInto(const QRectF& box, const QRectF& target)
{
    // An empty box has no scale to fit, so it is only moved to the target centre.
    if (box.width() <= 0.0 || box.height() <= 0.0)
        return QTransform::fromTranslate(target.center().x(), target.center().y());
    const double scale = std::min(target.height() / box.height(), target.width() / box.width());
    QTransform t;
    t.translate(target.center().x(), target.center().y());
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    return t;
}

} // namespace kvindo::notegen
