#include "batch/ReportPages.h"

#include "batch/BackgroundStripe.h"
#include "batch/BatchRun.h"
#include "batch/BatchScore.h"
#include "batch/ShownReadings.h"

#include <algorithm>

namespace kvindo {
namespace {

constexpr std::string_view CharsetMeta = "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">";

// A refined number in a page: an unsure digit ('*') in red, so that it
// stands out from the digits read for sure.
std::string refinedNumberHtml(std::string_view number)
{
    std::string html;
    for (const char c : number) {
        if (c == '*')
            html += "<font color=red>*</font>";
        else
            html += htmlEscaped(std::string_view(&c, 1));
    }
    return html;
}

// A zone's reading in a page: a refined one with its unsure digits in red.
std::string numberHtml(std::string_view number, bool refined)
{
    return refined ? refinedNumberHtml(number) : htmlEscaped(number);
}

// The serial with its confidence in whole per cent, never rounded up to a
// certainty it does not have: "4725318 (99 %)"; "#######" without one.
std::string serialWithConfidence(const RefinedReading& refined)
{
    if (refined.serial.empty())
        return std::string(shownSerial(refined));
    const int percent = static_cast<int>(std::clamp(refined.serialConfidence, 0.0, 1.0) * 100.0);
    return refinedNumberHtml(refined.serial) + " (" + std::to_string(percent) + " %)";
}

std::string resultPage(std::string_view programPath, std::string_view caption, const AnalisysResult& faithful,
                       const RefinedReading* refined)
{
    const AnalisysResult result = refined ? refinedView(faithful, *refined) : faithful;
    std::string page = pageBackground(programPath);
    page += CharsetMeta;
    page += "<p align=center><b>";
    page += caption;
    // The faithful page's columns are fixed; the refined page's take the
    // width their texts need, with a little padding between them, so that
    // the serial with its confidence, kept on one line, still fits the
    // narrowest results panel.
    page += refined ? "</b></p><table align=center cellpadding=2>" : "</b></p><table align=center>";
    page += refined ? "<tr align=center><td bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td>"
                    : "<tr align=center><td width=130 bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td width=60>";
    page += numberHtml(result.Zone1Number, refined != nullptr);
    page += "</td></tr>";
    page += "<tr align=center><td bgcolor=AAD2FF>&nbsp;Синяя зона (2)</td><td>";
    page += numberHtml(result.Zone2Number, refined != nullptr);
    page += "</td></tr>";
    page += "<tr align=center><td bgcolor=C0FFC0>&nbsp;Достоинство</td><td>";
    page += std::to_string(result.Denomination);
    page += "</td></tr>";
    if (refined) {
        page += "<tr align=center><td bgcolor=FFE4A0>&nbsp;Номер</td><td><nobr>";
        page += serialWithConfidence(*refined);
        page += "</nobr></td></tr>";
    }
    page += "</table>";
    return page;
}

std::string_view markText(bool right) { return right ? "Да" : "Нет"; }

// One row of a file's readings: the parameter, its value and its mark.
std::string readingRow(std::string_view parameter, std::string_view value, bool right)
{
    std::string row = "<tr><td align=center>";
    row += parameter;
    row += "</td><td align=center>";
    row += value;
    row += "</td><td>";
    row += markText(right);
    row += "</td></tr>";
    return row;
}

std::string totalsRow(std::string_view cells, int count)
{
    return std::string(cells) + std::to_string(count) + "</td></tr>";
}

std::string bodyWithStripe(std::string_view stripeAddress)
{
    return "<body background=\"" + htmlEscaped(stripeAddress) + "\">";
}

std::string pageHeadWithStripe(std::string_view stripeAddress)
{
    return std::string(CharsetMeta) + bodyWithStripe(stripeAddress);
}

std::string reportPageWithStripe(std::string_view stripeAddress, const std::vector<BatchFileResult>& files,
                                 const BatchCounts& counts, PageReadings readings = PageReadings::Faithful)
{
    std::string page = pageHeadWithStripe(stripeAddress);
    page += "<table align=center border=1><tr bgcolor=\"C5C5D0\"><td align=center><b>Параметр</b></td>"
            "<td align=center><b>Значение</b></td><td align=center><b>+/-</b></td></tr>";
    for (const BatchFileResult& file : files)
        page += reportRows(file, readings);
    page += "</table><br>";
    page += totalsTable(counts, readings);
    page += "<hr>";
    return page;
}

std::string totalsPageWithStripe(std::string_view stripeAddress, const BatchCounts& counts,
                                 PageReadings readings = PageReadings::Faithful)
{
    return pageHeadWithStripe(stripeAddress) + totalsTable(counts, readings) + "<hr>";
}

} // namespace

std::string htmlEscaped(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string pageBackground(std::string_view programPath)
{
    return bodyWithStripe(resourceStripeAddress(programPath));
}

std::string emptyPage(std::string_view programPath)
{
    return pageBackground(programPath) + "</body>";
}

std::string resultPageForFile(std::string_view programPath, std::string_view fileName, const AnalisysResult& result,
                              const RefinedReading* refined)
{
    return resultPage(programPath, "Результат анализа файла " + htmlEscaped(fileName), result, refined);
}

std::string resultPageForScanner(std::string_view programPath, const AnalisysResult& result,
                                 const RefinedReading* refined)
{
    return resultPage(programPath, "Результат анализа изображения со сканера", result, refined);
}

std::string batchPageHead(std::string_view programPath)
{
    return pageHeadWithStripe(resourceStripeAddress(programPath));
}

std::string reportRows(const BatchFileResult& file, PageReadings readings)
{
    const bool refined = readings == PageReadings::Refined && file.refined.has_value();
    const AnalisysResult shown = refined ? refinedView(file.result, *file.refined) : file.result;
    std::string rows = "<tr bgcolor=\"E0E0EC\"><td align=center width=100>Имя файла</td><td align=center>";
    rows += htmlEscaped(file.name);
    rows += "</td><td></td> </tr>";
    rows += readingRow("Зона1", numberHtml(shown.Zone1Number, refined), file.marks.zone1);
    rows += readingRow("Зона2", numberHtml(shown.Zone2Number, refined), file.marks.zone2);
    rows += readingRow("Достоинство", std::to_string(shown.Denomination), file.marks.denomination);
    if (refined)
        rows += readingRow("Номер", refinedNumberHtml(shownSerial(*file.refined)), file.marks.serial);
    return rows;
}

std::string totalsTable(const BatchCounts& counts, PageReadings readings)
{
    std::string table = "<center><b>Результаты</b><br><table border=1>";
    table += totalsRow("<tr><td width=180>Всего банкнот</td><td width=50>", counts.files);
    table += totalsRow("<tr><td>Верно в зоне1 и/или зоне2</td><td>", counts.zone1Or2);
    table += totalsRow("<tr><td>Верно в зоне1</td><td>", counts.zone1);
    table += totalsRow("<tr><td>Верно в зоне2</td><td>", counts.zone2);
    table += totalsRow("<tr><td>Верно достоинство</td><td>", counts.denomination);
    if (readings == PageReadings::Refined)
        table += totalsRow("<tr><td>Верно номер</td><td>", counts.serial);
    table += "</table></center>";
    return table;
}

std::string batchReportPage(std::string_view programPath, const std::vector<BatchFileResult>& files,
                            const BatchCounts& counts, PageReadings readings)
{
    return reportPageWithStripe(resourceStripeAddress(programPath), files, counts, readings);
}

std::string batchTotalsPage(std::string_view programPath, const BatchCounts& counts, PageReadings readings)
{
    return totalsPageWithStripe(resourceStripeAddress(programPath), counts, readings);
}

std::string batchReportPageFile(const std::vector<BatchFileResult>& files, const BatchCounts& counts)
{
    return reportPageWithStripe(embeddedStripeAddress(), files, counts);
}

std::string batchTotalsPageFile(const BatchCounts& counts)
{
    return totalsPageWithStripe(embeddedStripeAddress(), counts);
}

} // namespace kvindo
