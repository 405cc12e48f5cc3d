// Pages written for a browser, made to show the same in Qt's rich text.
#include "app/LegacyHtml.h"

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

// Colour attributes (bgcolor, color, text, link, vlink, alink and bordercolor) whose value is
// exactly six hexadecimal digits, whether bare, single- or double-quoted, or padded with spaces
// inside the quotes, become double-quoted with '#'. The attribute's and the digits' letter case is
// kept.
TEST(LegacyHtmlTest, WritesBareHexColoursWithHash)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"<td width=130 bgcolor=FFC4C4>&nbsp;Red</td>", "<td width=130 bgcolor=\"#FFC4C4\">&nbsp;Red</td>"},
        {"<tr bgcolor=\"C5C5D0\">", "<tr bgcolor=\"#C5C5D0\">"},
        {"<TD BGCOLOR='aad2ff' width=60>", "<TD BGCOLOR=\"#aad2ff\" width=60>"},
        {"<td bgcolor=C0FFC0>", "<td bgcolor=\"#C0FFC0\">"},
        {"<td bgcolor=\" E0E0EC \">", "<td bgcolor=\"#E0E0EC\">"},
        {"<font color = 00ff00>x</font>", "<font color = \"#00ff00\">x</font>"},
        {"<body bgcolor=FFFFFF text=000080 link=0000FF vlink=800080 alink=FF0000>",
         "<body bgcolor=\"#FFFFFF\" text=\"#000080\" link=\"#0000FF\" vlink=\"#800080\" alink=\"#FF0000\">"},
        {"<table border=1 bordercolor=C0C0C0>", "<table border=1 bordercolor=\"#C0C0C0\">"},
        // A ">" inside a quoted value does not end the tag.
        {"<td title=\"a>b\" bgcolor=FFC4C4>", "<td title=\"a>b\" bgcolor=\"#FFC4C4\">"},
        // Already right, or not six hexadecimal digits: left as written.
        {"<td bgcolor=\"#FFC4C4\">", "<td bgcolor=\"#FFC4C4\">"},
        {"<td bgcolor=#FFC4C4>", "<td bgcolor=#FFC4C4>"},
        {"<font color=red>", "<font color=red>"},
        {"<td bgcolor=FFC4C>", "<td bgcolor=FFC4C>"},
        {"<td bgcolor=FFC4C4A>", "<td bgcolor=FFC4C4A>"},
        {"<td bgcolor=GGC4C4>", "<td bgcolor=GGC4C4>"},
        // Attributes of other kinds keep their values, whatever they look like.
        {"<td width=123456 id=FFC4C4>", "<td width=123456 id=FFC4C4>"},
        {"<input type=text value=FFC4C4>", "<input type=text value=FFC4C4>"},
        {"<td data-bgcolor=FFC4C4>", "<td data-bgcolor=FFC4C4>"},
        {"<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">",
         "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"},
        // Text, comments and a "<" that opens no tag stay as they are.
        {"<p>bgcolor=FFC4C4 color=000000</p>", "<p>bgcolor=FFC4C4 color=000000</p>"},
        {"a < b bgcolor=FFC4C4 > c", "a < b bgcolor=FFC4C4 > c"},
        {"<!-- <td bgcolor=FFC4C4> --><td bgcolor=AAD2FF>", "<!-- <td bgcolor=FFC4C4> --><td bgcolor=\"#AAD2FF\">"},
        {"</td bgcolor=FFC4C4>", "</td bgcolor=FFC4C4>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Names the input of a failing case in the test output.
        SCOPED_TRACE(c.input);
        EXPECT_EQ(withBrowserColours(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

// A page with Cyrillic text, a res: background and other attributes: only the bare bgcolor
// changes, and the rest, Cyrillic included, passes through intact.
TEST(LegacyHtmlTest, ResultPageKeepsItsTextAndGetsItsCellColours)
{
    const QString page = QString::fromUtf8(
        "<body background=\"res:///usr/local/bin/kvindo-demo/RT_RCDATA/bgimg\">"
        "<p align=center><b>Результат анализа файла Note-300-1-1-0100-АБ1234567.bmp</b></p>"
        "<table align=center><tr align=center><td width=130 bgcolor=FFC4C4>&nbsp;Красная зона (1)</td>"
        "<td width=60>1234567</td></tr></table>");
    // The expected page is the input with its one bare bgcolor value replaced.
    const QString expected = QString(page).replace(QStringLiteral("bgcolor=FFC4C4"), QStringLiteral("bgcolor=\"#FFC4C4\""));
    EXPECT_EQ(withBrowserColours(page), expected);
}

// "Справка по Kvindo Demo" in windows-1251.
const QByteArray HelpTitle1251 = QByteArrayLiteral("\xD1\xEF\xF0\xE0\xE2\xEA\xE0 \xEF\xEE Kvindo Demo");
// The same title as UTF-8; every decoded page must contain it.
const QString HelpTitle = QString::fromUtf8("Справка по Kvindo Demo");

// decodePage follows a charset declared in a META tag, in the http-equiv content or in the HTML5
// charset form and in any letter case, and otherwise reads UTF-8. "charset=" in body text is not a
// declaration, and a UTF-8 byte order mark is recognised.
TEST(LegacyHtmlTest, DecodesPageByItsMetaCharset)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"http-equiv META, CR LF lines",
         "<html><head>\r\n<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\r\n"
         "</head><body><h2>" + HelpTitle1251 + "</h2></body></html>\r\n"},
        {"charset in other letter case",
         "<html><head><meta content='text/html; CHARSET=Windows-1251' http-equiv=content-type>"
         "</head><body>" + HelpTitle1251 + "</body></html>"},
        {"HTML5 META", "<meta charset=\"windows-1251\"><p>" + HelpTitle1251},
        {"declared UTF-8", "<meta charset=utf-8><p>" + HelpTitle.toUtf8()},
        {"no META: UTF-8", "<p>" + HelpTitle.toUtf8()},
        {"charset= in the text is no declaration", "<p>charset=windows-1251 " + HelpTitle.toUtf8()},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF<p>" + HelpTitle.toUtf8()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = decodePage(c.bytes);
        EXPECT_TRUE(page.contains(HelpTitle)) << page.toStdString();
        // The byte order mark is dropped, not left as U+FEFF at the start of the text.
        EXPECT_FALSE(page.startsWith(QChar(0xFEFF)));
    }
}

// CR LF line ends survive decoding unchanged and are not turned into LF.
TEST(LegacyHtmlTest, DecodingKeepsLineEnds)
{
    const QByteArray bytes = "<meta charset=windows-1251>\r\n<p>" + HelpTitle1251 + "</p>\r\n";
    EXPECT_EQ(decodePage(bytes), "<meta charset=windows-1251>\r\n<p>" + HelpTitle + "</p>\r\n");
}

} // namespace
} // namespace kvindo::app
