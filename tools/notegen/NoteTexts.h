#pragma once

#include <QPainterPath>
#include <QRectF>

#include <map>

namespace kvindo::notegen {

// Outlines of the texts printed on the notes, in font units (1000 per em,
// baseline at y = 0), made once from the text fonts and the bold serif of the
// face-value numerals; read-only afterwards.
class NoteTexts {
public:
    NoteTexts();

    [[nodiscard]] const QPainterPath& bankTitle() const noexcept { return m_bankTitle; }     // БИЛЕТ БАНКА РОССИИ
    [[nodiscard]] const QPainterPath& bankName() const noexcept { return m_bankName; }       // БАНК РОССИИ
    [[nodiscard]] const QPainterPath& warning() const noexcept { return m_warning; }         // the line against forgery
    [[nodiscard]] const QPainterPath& year() const noexcept { return m_year; }
    [[nodiscard]] const QPainterPath& valueWords(int denomination) const;                    // e.g. СТО РУБЛЕЙ
    [[nodiscard]] const QPainterPath& numeral(int denomination) const;                       // e.g. 100

private:
    QPainterPath m_bankTitle;
    QPainterPath m_bankName;
    QPainterPath m_warning;
    QPainterPath m_year;
    std::map<int, QPainterPath> m_words;
    std::map<int, QPainterPath> m_numerals;
};

// The transform that fits an outline into Target keeping its proportions
// (scaled to Target's height, or less when it would be too wide), centred.
[[nodiscard]] QTransform fitInto(const QRectF& outlineBox, const QRectF& target);

} // namespace kvindo::notegen
