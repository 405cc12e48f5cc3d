#pragma once

#include <QByteArray>
#include <QString>

namespace kvindo::artwork {

// The help page the program shows in its side panel: HTML 4.01 in the
// subset QTextBrowser renders, with the strip bgimg as its background.
// The page is stored in windows-1251 with CR LF line ends, as its META tag
// declares.
[[nodiscard]] QString helpPageText();      // lines joined by "\r\n", ending with one
[[nodiscard]] QByteArray helpPageBytes();  // the text in windows-1251

} // namespace kvindo::artwork
