#include "batch/ReportPages.h"

#include <gtest/gtest.h>

namespace kvindo {
namespace {

const std::string Head = "<body background=\"res:///opt/kvindo/kvindo-demo/RT_RCDATA/bgimg\">"
                         "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">";

std::string rows(const std::string& zone1, const std::string& zone2, const std::string& denomination)
{
    return "<tr align=center><td width=130 bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td width=60>" + zone1
        + "</td></tr><tr align=center><td bgcolor=AAD2FF>&nbsp;Синяя зона (2)</td><td>" + zone2
        + "</td></tr><tr align=center><td bgcolor=C0FFC0>&nbsp;Достоинство</td><td>" + denomination
        + "</td></tr></table>";
}

TEST(ReportPages, ResultPageOfAFileIsTheExactConcatenation)
{
    const AnalisysResult result{"4725318", "47253*8", 1000, 1, 300};
    EXPECT_EQ(resultPageForFile("/opt/kvindo/kvindo-demo", "Note-300-1-1-1000-АБ4725318.bmp", result),
              Head + "<p align=center><b>Результат анализа файла Note-300-1-1-1000-АБ4725318.bmp</b></p>"
                     "<table align=center>"
                  + rows("4725318", "47253*8", "1000"));
}

TEST(ReportPages, ResultPageOfAScanAndOfABackSide)
{
    const AnalisysResult back{"#######", "#######", -1, 0, 200};
    EXPECT_EQ(resultPageForScanner("/opt/kvindo/kvindo-demo", back),
              Head + "<p align=center><b>Результат анализа изображения со сканера</b></p><table align=center>"
                  + rows("#######", "#######", "-1"));
}

TEST(ReportPages, NamesAreShownAsTextNeverAsMarkup)
{
    const AnalisysResult result{"#######", "#######", -1, 0, 0};
    const std::string page = resultPageForFile("/tmp/a\"b<c>/kvindo-demo", "<img src=x>&\".bmp", result);
    EXPECT_NE(page.find("файла &lt;img src=x&gt;&amp;&quot;.bmp</b>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_EQ(pageBackground("/tmp/a\"b<c>/kvindo-demo"),
              "<body background=\"res:///tmp/a&quot;b&lt;c&gt;/kvindo-demo/RT_RCDATA/bgimg\">");
    EXPECT_EQ(emptyPage("/x/kvindo-demo"), "<body background=\"res:///x/kvindo-demo/RT_RCDATA/bgimg\"></body>");
}

} // namespace
} // namespace kvindo
