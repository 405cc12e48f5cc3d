/*
 * Pins the HTML that the report builders emit, byte for byte where pages are written out in full.
 * It covers the single-result page for a file or a scan, the batch report with per-file rows and
 * totals, and the totals page. Helpers rebuild the expected fragments: the zone rows, the totals
 * table and a refined front reading. Outside text, both the program path and file names, must
 * arrive entity-escaped. Refined pages add a serial row while the faithful pages stay unchanged.
 * The embedded background address and base64 are tested last.
 */
#include "batch/ReportPages.h"

#include "batch/BackgroundStripe.h"
#include "batch/BatchRun.h"
#include "batch/NoteFileName.h"

#include <gtest/gtest.h>

namespace kvindo {
namespace {

const std::string Head = "<body background=\"res:///opt/kvindo/kvindo-demo/RT_RCDATA/bgimg\">"
                         "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">";

// The zone and face value rows; the faithful page fixes the widths of its
// first row's cells, the refined page leaves them to the texts.
std::string rows(const std::string& zone1, const std::string& zone2, const std::string& denomination,
                 bool refined = false)
{
    // The refined variant drops only width=130 and width=60 from the first row; the two later rows
    // are identical in both.
    return (refined ? std::string("<tr align=center><td bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td>")
                    : std::string("<tr align=center><td width=130 bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td width=60>"))
        + zone1
        + "</td></tr><tr align=center><td bgcolor=AAD2FF>&nbsp;Синяя зона (2)</td><td>" + zone2
        + "</td></tr><tr align=center><td bgcolor=C0FFC0>&nbsp;Достоинство</td><td>" + denomination
        + "</td></tr></table>";
}

TEST(ReportPages, ResultPageOfAFileIsTheExactConcatenation)
{
    // The zone 2 text keeps its '*' as plain text here; only the refined page renders it in red.
    const AnalisysResult result{"4725318", "47253*8", 1000, 1, 300};
    EXPECT_EQ(resultPageForFile("/opt/kvindo/kvindo-demo", "Note-300-1-1-1000-АБ4725318.bmp", result),
              Head + "<p align=center><b>Результат анализа файла Note-300-1-1-1000-АБ4725318.bmp</b></p>"
                     "<table align=center>"
                  + rows("4725318", "47253*8", "1000"));
}

TEST(ReportPages, ResultPageOfAScanAndOfABackSide)
{
    const AnalisysResult back{"#######", "#######", -1, 0, 200};
    // resultPageForScanner takes no file name, so the title line is fixed text, and unread zones
    // and -1 pass through unchanged.
    EXPECT_EQ(resultPageForScanner("/opt/kvindo/kvindo-demo", back),
              Head + "<p align=center><b>Результат анализа изображения со сканера</b></p><table align=center>"
                  + rows("#######", "#######", "-1"));
}

TEST(ReportPages, NamesAreShownAsTextNeverAsMarkup)
{
    const AnalisysResult result{"#######", "#######", -1, 0, 0};
    const std::string page = resultPageForFile("/tmp/a\"b<c>/kvindo-demo", "<img src=x>&\".bmp", result);
    // Each of <, >, & and " in the name becomes its entity, and no raw tag may appear anywhere on
    // the page.
    EXPECT_NE(page.find("файла &lt;img src=x&gt;&amp;&quot;.bmp</b>"), std::string::npos) << page;
    EXPECT_EQ(page.find("<img"), std::string::npos);
    // The path is escaped the same way inside the background attribute, where a bare quote would
    // end the value.
    EXPECT_EQ(pageBackground("/tmp/a\"b<c>/kvindo-demo"),
              "<body background=\"res:///tmp/a&quot;b&lt;c&gt;/kvindo-demo/RT_RCDATA/bgimg\">");
    // emptyPage is the background tag closed at once with </body>, with no META.
    EXPECT_EQ(emptyPage("/x/kvindo-demo"), "<body background=\"res:///x/kvindo-demo/RT_RCDATA/bgimg\"></body>");
}

// The batch pages, written out in full.
const std::string BatchHead = "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"
                              "<body background=\"res:///opt/kvindo/kvindo-demo/RT_RCDATA/bgimg\">";
// Header row of the batch report table, present even when the run has no files.
const std::string ReportTableStart
    = "<table align=center border=1><tr bgcolor=\"C5C5D0\"><td align=center><b>Параметр</b></td>"
      "<td align=center><b>Значение</b></td><td align=center><b>+/-</b></td></tr>";

// Expected totals table with five rows in the order files, zone1 and/or zone2, zone1, zone2, face
// value.
std::string totals(int files, int zone1Or2, int zone1, int zone2, int denomination)
{
    return "<center><b>Результаты</b><br><table border=1><tr><td width=180>Всего банкнот</td><td width=50>"
        + std::to_string(files) + "</td></tr><tr><td>Верно в зоне1 и/или зоне2</td><td>" + std::to_string(zone1Or2)
        + "</td></tr><tr><td>Верно в зоне1</td><td>" + std::to_string(zone1)
        + "</td></tr><tr><td>Верно в зоне2</td><td>" + std::to_string(zone2)
        + "</td></tr><tr><td>Верно достоинство</td><td>" + std::to_string(denomination)
        + "</td></tr></table></center>";
}

TEST(BatchPages, ReportAndTotalsOfTwoFilesOneOfThemFailed)
{
    BatchCounts counts;
    BatchFileResult read;
    read.name = "Note-300-1-1-0100-АБ1234567.bmp";
    read.result = {"1234567", "1234568", 100, 0, 300};
    // Flags come from comparing the readings with what the file name encodes. Here zone 1
    // (1234567) matches, and 100 matches the name's 0100, but zone 2 (1234568) does not.
    read.flags = ScoreFileName(read.name, read.result.Zone1Number, read.result.Zone2Number, read.result.Denomination);
    read.marks = counts.add(read.flags);
    // A name is outside input: it must come out as text.
    BatchFileResult failed;
    failed.name = "скан <b>&\"1\".bmp";
    failed.result = {"#######", "#######", -1, 0, 0};
    failed.error = "/scans/скан <b>&\"1\".bmp: damaged or truncated BMP header";
    // A failed file adds no flags yet still counts as a file. That gives totals(2, 1, 1, 0, 1):
    // two files, one right in zone 1 and/or 2, one in zone 1, none in zone 2 and one face value.
    failed.marks = counts.add(0);

    // The error text does not appear on the page. The failed file shows its placeholder readings
    // with every mark Нет, and each name row keeps a space before </tr>.
    const std::string rows
        = "<tr bgcolor=\"E0E0EC\"><td align=center width=100>Имя файла</td><td align=center>"
          "Note-300-1-1-0100-АБ1234567.bmp</td><td></td> </tr>"
          "<tr><td align=center>Зона1</td><td align=center>1234567</td><td>Да</td></tr>"
          "<tr><td align=center>Зона2</td><td align=center>1234568</td><td>Нет</td></tr>"
          "<tr><td align=center>Достоинство</td><td align=center>100</td><td>Да</td></tr>"
          "<tr bgcolor=\"E0E0EC\"><td align=center width=100>Имя файла</td><td align=center>"
          "скан &lt;b&gt;&amp;&quot;1&quot;.bmp</td><td></td> </tr>"
          "<tr><td align=center>Зона1</td><td align=center>#######</td><td>Нет</td></tr>"
          "<tr><td align=center>Зона2</td><td align=center>#######</td><td>Нет</td></tr>"
          "<tr><td align=center>Достоинство</td><td align=center>-1</td><td>Нет</td></tr>";
    // The report is the head, the table start, one four-row block per file in the given order, the
    // totals table and a closing <hr>.
    EXPECT_EQ(batchReportPage("/opt/kvindo/kvindo-demo", {read, failed}, counts),
              BatchHead + ReportTableStart + rows + "</table><br>" + totals(2, 1, 1, 0, 1) + "<hr>");
    EXPECT_EQ(batchTotalsPage("/opt/kvindo/kvindo-demo", counts), BatchHead + totals(2, 1, 1, 0, 1) + "<hr>");
}

TEST(BatchPages, AnEmptyRunHasTheHeaderRowAndZeros)
{
    // With no files and default-constructed counts, the page still has the header row and an
    // all-zero totals table.
    EXPECT_EQ(batchReportPage("/opt/kvindo/kvindo-demo", {}, {}),
              BatchHead + ReportTableStart + "</table><br>" + totals(0, 0, 0, 0, 0) + "<hr>");
    EXPECT_EQ(batchTotalsPage("/opt/kvindo/kvindo-demo", {}), BatchHead + totals(0, 0, 0, 0, 0) + "<hr>");
}

TEST(BatchPages, TheProgramPathIsEscapedInTheHead)
{
    // batchPageHead uses the BatchHead layout with the path escaped, & included.
    EXPECT_EQ(batchPageHead("/tmp/a\"b<c>&/kvindo-demo"),
              "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"
              "<body background=\"res:///tmp/a&quot;b&lt;c&gt;&amp;/kvindo-demo/RT_RCDATA/bgimg\">");
}

// Builds a front-side refined reading from the given serial, confidence and zone numbers, with the
// face value fixed at 1000.
RefinedReading refinedFront(const std::string& zone1, const std::string& zone2, const std::string& serial,
                            double confidence)
{
    RefinedReading refined;
    refined.front = true;
    refined.serial = serial;
    refined.serialConfidence = confidence;
    refined.zone1.number = zone1;
    refined.zone2.number = zone2;
    refined.denomination = 1000;
    return refined;
}

TEST(ReportPages, TheRefinedResultPageShowsTheRefinedZonesAndTheSerial)
{
    const AnalisysResult faithful{"4725318", "4725818", 1000, 0, 300};
    const std::string red = "<font color=red>*</font>";
    // The refined zone 1 differs from the faithful one and replaces it on the page, its '*' drawn
    // as a red asterisk.
    const RefinedReading refined = refinedFront("47253*8", "4725318", "47253*8", 0.0);
    // Columns as wide as their texts, the serial with its confidence on one
    // line.
    const std::string threeRows = rows("47253" + red + "8", "4725318", "1000", true);
    const std::string tableEnd = "</table>";
    // The refined table gains cellpadding=2 and a serial row placed just before the closing tag.
    // The expected text therefore cuts </table> off the rows and appends it after the serial.
    EXPECT_EQ(resultPageForFile("/opt/kvindo/kvindo-demo", "a.bmp", faithful, &refined),
              Head + "<p align=center><b>Результат анализа файла a.bmp</b></p><table align=center cellpadding=2>"
                  + threeRows.substr(0, threeRows.size() - tableEnd.size())
                  + "<tr align=center><td bgcolor=FFE4A0>&nbsp;Номер</td><td><nobr>47253" + red + "8 (0 %)</nobr></td></tr>"
                  + tableEnd);
    // Confidence in whole per cent, never rounded up; no front, no serial.
    const RefinedReading sure = refinedFront("4725318", "4725318", "4725318", 0.9996);
    // 0.9996 shows as 99 %, so the percentage is truncated, not rounded.
    EXPECT_TRUE(resultPageForScanner("/p", faithful, &sure).ends_with("Номер</td><td><nobr>4725318 (99 %)</nobr></td></tr></table>"));
    // The series read stands before the digits, an unsure letter in red.
    RefinedReading withSeries = sure;
    // A series prints before the digits with one space between, its '*' in red like the zones.
    withSeries.series = "Э*";
    EXPECT_TRUE(resultPageForScanner("/p", faithful, &withSeries)
                    .ends_with("Номер</td><td><nobr>Э" + red + " 4725318 (99 %)</nobr></td></tr></table>"));
    const RefinedReading none;
    // A default reading is not a front, so the serial cell holds ####### alone with no bracketed
    // confidence.
    const std::string back = resultPageForScanner("/p", {"#######", "#######", -1, 0, 300}, &none);
    EXPECT_TRUE(back.ends_with("<td>-1</td></tr><tr align=center><td bgcolor=FFE4A0>&nbsp;Номер</td><td><nobr>#######"
                               "</nobr></td></tr></table>"))
        << back;
    // Without the refined reading the page is the faithful one, to the byte.
    EXPECT_EQ(resultPageForFile("/opt/kvindo/kvindo-demo", "a.bmp", faithful, nullptr),
              Head + "<p align=center><b>Результат анализа файла a.bmp</b></p><table align=center>"
                  + rows("4725318", "4725818", "1000"));
}

TEST(BatchPages, RefinedReportsAddTheSerialRowAndItsTotal)
{
    BatchCounts counts;
    BatchFileResult read;
    read.name = "a.bmp";
    read.result = {"1234567", "1234568", 100, 0, 300};
    read.refined = refinedFront("1234567", "12345*7", "1234567", 1.0);
    read.refined->denomination = 100;
    // With the second argument to add set, the refined totals below report Верно номер as 1.
    read.marks = counts.add(1, true);
    read.byRefinedReading = true;
    // With byRefinedReading set, the report shows the refined zones; 12345*7 appears with a red
    // asterisk beside its Нет mark.
    const std::string page = batchReportPage("/p", {read}, counts, PageReadings::Refined);
    EXPECT_NE(page.find("<tr><td align=center>Зона2</td><td align=center>12345<font color=red>*</font>7</td>"
                        "<td>Нет</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<tr><td align=center>Номер</td><td align=center>1234567</td><td>Да</td></tr>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<tr><td>Верно номер</td><td>1</td></tr></table></center>"), std::string::npos) << page;
    // The refined totals page is the batch head, then totalsTable for refined readings, whose last
    // row is Верно номер, then <hr>.
    EXPECT_EQ(batchTotalsPage("/p", counts, PageReadings::Refined),
              batchPageHead("/p") + totalsTable(counts, PageReadings::Refined) + "<hr>");
    BatchFileResult withSeries = read;
    // A two-letter series precedes the digits, separated by one space.
    withSeries.refined->series = "ЭГ";
    EXPECT_NE(batchReportPage("/p", {withSeries}, counts, PageReadings::Refined)
                  .find("<tr><td align=center>Номер</td><td align=center>ЭГ 1234567</td><td>Да</td></tr>"),
              std::string::npos);
    // A run that scored the faithful zones shows them beside their marks,
    // the serial beside its own.
    read.byRefinedReading = false;
    // Once cleared, zone 2 falls back to the faithful 1234568, while the Номер row still comes
    // from the refined reading.
    const std::string scoredFaithfully = batchReportPage("/p", {read}, counts, PageReadings::Refined);
    EXPECT_NE(scoredFaithfully.find("<tr><td align=center>Зона2</td><td align=center>1234568</td><td>Нет</td></tr>"),
              std::string::npos)
        << scoredFaithfully;
    EXPECT_NE(scoredFaithfully.find("<tr><td align=center>Номер</td><td align=center>1234567</td><td>Да</td></tr>"),
              std::string::npos);
    // The faithful pages stay as they are, refined readings or not.
    EXPECT_EQ(batchReportPage("/p", {read}, counts).find("Номер"), std::string::npos);
    // When the readings argument is left at its default, neither the Номер row nor the Верно номер
    // total is emitted.
    EXPECT_EQ(batchTotalsPage("/p", counts).find("Верно номер"), std::string::npos);
}

TEST(BatchPages, PagesForFilesCarryTheirBackgroundAndNoProgramPath)
{
    BatchCounts counts;
    BatchFileResult read;
    read.name = "a.bmp";
    read.result = {"1234567", "1234567", 100, 0, 300};
    read.marks = counts.add(0);
    const std::string body = "<body background=\"" + embeddedStripeAddress() + "\">";
    const std::string head = "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">" + body;
    // The same pages as the desktop program shows, but for the background.
    const std::string shownHead = batchPageHead("/opt/kvindo/kvindo-demo");
    // Everything after the head is the desktop report unchanged, so the comparison strips
    // shownHead's length from it.
    EXPECT_EQ(batchReportPageFile({read}, counts),
              head + batchReportPage("/opt/kvindo/kvindo-demo", {read}, counts).substr(shownHead.size()));
    EXPECT_EQ(batchTotalsPageFile(counts), head + totals(1, 0, 0, 0, 0) + "<hr>");
    // A JPEG file (FF D8 FF) as base64, in the characters an attribute takes
    // as they are.
    EXPECT_TRUE(embeddedStripeAddress().starts_with("data:image/jpeg;base64,/9j/")) << embeddedStripeAddress();
    // Offset 23 is the length of the data:image/jpeg;base64, prefix. Every character after it must
    // come from the base64 alphabet or be padding.
    EXPECT_EQ(embeddedStripeAddress().find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", 23),
              std::string::npos);
}

TEST(Base64, EncodesTheStandardVectors)
{
    // Empty input gives empty output, and one or two leftover bytes give two or three characters
    // padded with = to four. The last case shows that high bytes and a zero byte are encoded
    // rather than cut off at the zero.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},   {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(base64(bytes), text);
    }
}

} // namespace
} // namespace kvindo
