#include "batch/ReportPages.h"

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
    return "<body background=\"res://" + htmlEscaped(programPath) + "/RT_RCDATA/bgimg\">";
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

} // namespace kvindo
