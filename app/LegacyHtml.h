#pragma once

#include <QByteArray>
#include <QString>

namespace kvindo::app {

// The page with its colour attributes (bgcolor, color, text, link, ...)
// whose value is six hexadecimal digits without "#", quoted or not, written
// as "#RRGGBB": browsers read them so, Qt's rich text paints them black.
// Everything else stays as it is.
[[nodiscard]] QString withBrowserColours(const QString& html);

// Decodes a page file by the charset its META tag declares (windows-1251
// for the help page), UTF-8 when it declares none.
[[nodiscard]] QString decodePage(const QByteArray& bytes);

} // namespace kvindo::app
