#include "batch/ReportPages.h"

#include "batch/BackgroundStripe.h"
#include "batch/BatchRun.h"
#include "batch/BatchScore.h"

namespace kvindo {
namespace {

constexpr std::string_view CharsetMeta = "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">";

std::string resultPage(std::string_view programPath, std::string_view caption, const AnalisysResult& result)
{
    std::string page = pageBackground(programPath);
    page += CharsetMeta;
    page += "<p align=center><b>";
    page += caption;
    page += "</b></p><table align=center>";
    page += "<tr align=center><td width=130 bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td width=60>";
    page += htmlEscaped(result.Zone1Number);
    page += "</td></tr>";
    page += "<tr align=center><td bgcolor=AAD2FF>&nbsp;Синяя зона (2)</td><td>";
    page += htmlEscaped(result.Zone2Number);
    page += "</td></tr>";
    page += "<tr align=center><td bgcolor=C0FFC0>&nbsp;Достоинство</td><td>";
    page += std::to_string(result.Denomination);
    page += "</td></tr></table>";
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
                                 const BatchCounts& counts)
{
    std::string page = pageHeadWithStripe(stripeAddress);
    page += "<table align=center border=1><tr bgcolor=\"C5C5D0\"><td align=center><b>Параметр</b></td>"
            "<td align=center><b>Значение</b></td><td align=center><b>+/-</b></td></tr>";
    for (const BatchFileResult& file : files)
        page += reportRows(file);
    page += "</table><br>";
    page += totalsTable(counts);
    page += "<hr>";
    return page;
}

std::string totalsPageWithStripe(std::string_view stripeAddress, const BatchCounts& counts)
{
    return pageHeadWithStripe(stripeAddress) + totalsTable(counts) + "<hr>";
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

std::string resultPageForFile(std::string_view programPath, std::string_view fileName, const AnalisysResult& result)
{
    return resultPage(programPath, "Результат анализа файла " + htmlEscaped(fileName), result);
}

std::string resultPageForScanner(std::string_view programPath, const AnalisysResult& result)
{
    return resultPage(programPath, "Результат анализа изображения со сканера", result);
}

std::string batchPageHead(std::string_view programPath)
{
    return pageHeadWithStripe(resourceStripeAddress(programPath));
}

std::string reportRows(const BatchFileResult& file)
{
    std::string rows = "<tr bgcolor=\"E0E0EC\"><td align=center width=100>Имя файла</td><td align=center>";
    rows += htmlEscaped(file.name);
    rows += "</td><td></td> </tr>";
    rows += readingRow("Зона1", htmlEscaped(file.result.Zone1Number), file.marks.zone1);
    rows += readingRow("Зона2", htmlEscaped(file.result.Zone2Number), file.marks.zone2);
    rows += readingRow("Достоинство", std::to_string(file.result.Denomination), file.marks.denomination);
    return rows;
}

std::string totalsTable(const BatchCounts& counts)
{
    std::string table = "<center><b>Результаты</b><br><table border=1>";
    table += totalsRow("<tr><td width=180>Всего банкнот</td><td width=50>", counts.files);
    table += totalsRow("<tr><td>Верно в зоне1 и/или зоне2</td><td>", counts.zone1Or2);
    table += totalsRow("<tr><td>Верно в зоне1</td><td>", counts.zone1);
    table += totalsRow("<tr><td>Верно в зоне2</td><td>", counts.zone2);
    table += totalsRow("<tr><td>Верно достоинство</td><td>", counts.denomination);
    table += "</table></center>";
    return table;
}

std::string batchReportPage(std::string_view programPath, const std::vector<BatchFileResult>& files,
                            const BatchCounts& counts)
{
    return reportPageWithStripe(resourceStripeAddress(programPath), files, counts);
}

std::string batchTotalsPage(std::string_view programPath, const BatchCounts& counts)
{
    return totalsPageWithStripe(resourceStripeAddress(programPath), counts);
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
