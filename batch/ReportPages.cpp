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

// The whole serial as a page shows it: the series letters, where read,
// before the digits ("ЭГ 4725318", an unsure letter or digit a red '*');
// "#######" without a serial.
std::string wholeSerialHtml(const RefinedReading& refined)
{
    const std::string digits = refinedNumberHtml(shownSerial(refined));
    return refined.series.empty() || refined.serial.empty() ? digits : refinedNumberHtml(refined.series) + " " + digits;
}

// The whole serial with the digits' confidence in whole per cent, never
// rounded up to a certainty it does not have: "ЭГ 4725318 (99 %)";
// "#######" without one.
std::string serialWithConfidence(const RefinedReading& refined)
{
    if (refined.serial.empty())
        return std::string(shownSerial(refined));
    const int percent = static_cast<int>(std::clamp(refined.serialConfidence, 0.0, 1.0) * 100.0);
    return wholeSerialHtml(refined) + " (" + std::to_string(percent) + " %)";
}

// What the pages say of a note with nothing to read: a back, or one that
// runs off the scan.
constexpr std::string_view BackNoNumber = "Оборотная сторона, номера нет";
constexpr std::string_view NotWhollyOnScan = "Не целиком на скане";

// The refined page's table: its columns take the width their texts need,
// with a little padding between them, so that the serial with its
// confidence, kept on one line, still fits the narrowest results panel.
constexpr std::string_view RefinedTableStart = "<table align=center cellpadding=2>";

std::string pageStart(std::string_view programPath, std::string_view caption)
{
    return pageBackground(programPath) + std::string(CharsetMeta) + "<p align=center><b>" + std::string(caption)
        + "</b></p>";
}

// A row of a result table: its coloured parameter cell, then the value.
std::string resultRow(std::string_view parameterCells, std::string_view value)
{
    return std::string("<tr align=center>") + std::string(parameterCells) + std::string(value) + "</td></tr>";
}

// The rows of a result table: both zones and the face value, and with a
// refined reading the row "Номер". The faithful table's columns are fixed.
std::string readingRows(const AnalisysResult& result, const RefinedReading* refined)
{
    const bool fixed = refined == nullptr;
    std::string rows = resultRow(fixed ? "<td width=130 bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td width=60>"
                                       : "<td bgcolor=FFC4C4>&nbsp;Красная зона (1)</td><td>",
                                 numberHtml(result.Zone1Number, !fixed));
    rows += resultRow("<td bgcolor=AAD2FF>&nbsp;Синяя зона (2)</td><td>", numberHtml(result.Zone2Number, !fixed));
    rows += resultRow("<td bgcolor=C0FFC0>&nbsp;Достоинство</td><td>", std::to_string(result.Denomination));
    if (refined)
        rows += resultRow("<td bgcolor=FFE4A0>&nbsp;Номер</td><td><nobr>",
                          serialWithConfidence(*refined) + "</nobr>");
    return rows;
}

// "Купюра k из n": which note of the scan's several, counted from 1.
std::string noteOfNotes(std::size_t k, std::size_t notes)
{
    return "Купюра " + std::to_string(k + 1) + " из " + std::to_string(notes);
}

std::string resultPage(std::string_view programPath, std::string_view caption, const AnalisysResult& faithful,
                       const RefinedReading* refined)
{
    const AnalisysResult result = refined ? refinedView(faithful, *refined) : faithful;
    return pageStart(programPath, caption) + std::string(refined ? RefinedTableStart : "<table align=center>")
        + readingRows(result, refined) + "</table>";
}

std::string fileCaption(std::string_view fileName) { return "Результат анализа файла " + htmlEscaped(fileName); }

constexpr std::string_view ScannerCaption = "Результат анализа изображения со сканера";

// One note's table on the page of several: a front's rows as the refined
// page gives them; for a back, that it has no number, and for a note off
// the scan's edge that alone, each in one cell of the serial's colour.
std::string noteTable(const AnalisysResult& faithful, const RefinedReading& note)
{
    const auto message = [](std::string_view text) {
        return resultRow("<td colspan=2 bgcolor=FFE4A0><nobr>&nbsp;", std::string(text) + "&nbsp;</nobr>");
    };
    std::string table(RefinedTableStart);
    if (note.cut)
        table += message(NotWhollyOnScan);
    else if (!note.front)
        table += message(BackNoNumber);
    else
        table += readingRows(refinedView(faithful, note), &note);
    return table + "</table>";
}

// The refined page of every note on a scan: with one note or none the
// refined result page of it, with several a table per note, each headed
// "Купюра k из n".
std::string notesPage(std::string_view programPath, std::string_view caption, const AnalisysResult& faithful,
                      const std::vector<RefinedReading>& notes)
{
    if (notes.size() <= 1) {
        const RefinedReading none;
        return resultPage(programPath, caption, faithful, notes.empty() ? &none : &notes.front());
    }
    std::string page = pageStart(programPath, caption);
    for (std::size_t k = 0; k < notes.size(); ++k) {
        page += "<p align=center>" + noteOfNotes(k, notes.size()) + "</p>";
        page += noteTable(faithful, notes[k]);
    }
    return page;
}

std::string_view markText(bool right) { return right ? "Да" : "Нет"; }

// One row of a file's report: the parameter, its value and its mark ("Да"
// or "Нет" for a reading).
std::string reportRow(std::string_view parameter, std::string_view value, std::string_view mark)
{
    return "<tr><td align=center>" + std::string(parameter) + "</td><td align=center>" + std::string(value)
        + "</td><td>" + std::string(mark) + "</td></tr>";
}

// The rows of a file whose scan holds several notes, which no one name
// stands for: how many, that the run neither scored nor renamed the file,
// then each note's serial and face value.
std::string severalNotesRows(const BatchFileResult& file)
{
    const std::string count = std::to_string(file.pageNotes.size());
    const bool kept = file.renameStatus == RenameStatus::SeveralNotes;
    // Said beside the count: in the narrow mark column it would squeeze the
    // values onto two lines.
    std::string rows = reportRow("Купюр на скане", count + (kept ? " (не переименован)" : " (не оценён)"), "");
    for (std::size_t k = 0; k < file.pageNotes.size(); ++k) {
        const RefinedReading& note = file.pageNotes[k];
        const std::string value = note.cut ? std::string(NotWhollyOnScan)
            : !note.front                  ? std::string(BackNoNumber)
                          : refinedNumberHtml(shownSerial(note)) + ", " + std::to_string(note.denomination);
        rows += reportRow(noteOfNotes(k, file.pageNotes.size()), value, "");
    }
    return rows;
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
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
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
    return resultPage(programPath, fileCaption(fileName), result, refined);
}

std::string resultPageForScanner(std::string_view programPath, const AnalisysResult& result,
                                 const RefinedReading* refined)
{
    return resultPage(programPath, ScannerCaption, result, refined);
}

std::string resultPageForFile(std::string_view programPath, std::string_view fileName, const AnalisysResult& result,
                              const std::vector<RefinedReading>& notes)
{
    return notesPage(programPath, fileCaption(fileName), result, notes);
}

std::string resultPageForScanner(std::string_view programPath, const AnalisysResult& result,
                                 const std::vector<RefinedReading>& notes)
{
    return notesPage(programPath, ScannerCaption, result, notes);
}

std::string batchPageHead(std::string_view programPath)
{
    return pageHeadWithStripe(resourceStripeAddress(programPath));
}

std::string reportRows(const BatchFileResult& file, PageReadings readings)
{
    const bool refined = readings == PageReadings::Refined && file.refined.has_value();
    // Each mark stands beside the reading it scored: the refined zones
    // where the run scored by them, the faithful ones where it scored the
    // serial beside them.
    const bool refinedZones = refined && file.byRefinedReading;
    const AnalisysResult shown = refinedZones ? refinedView(file.result, *file.refined) : file.result;
    std::string rows = "<tr bgcolor=\"E0E0EC\"><td align=center width=100>Имя файла</td><td align=center>";
    rows += htmlEscaped(file.name);
    rows += "</td><td></td> </tr>";
    // The faithful readings of such a scan stand for none of its notes.
    if (refined && severalNotes(file))
        return rows + severalNotesRows(file);
    rows += reportRow("Зона1", numberHtml(shown.Zone1Number, refinedZones), markText(file.marks.zone1));
    rows += reportRow("Зона2", numberHtml(shown.Zone2Number, refinedZones), markText(file.marks.zone2));
    rows += reportRow("Достоинство", std::to_string(shown.Denomination), markText(file.marks.denomination));
    if (refined)
        rows += reportRow("Номер", wholeSerialHtml(*file.refined), markText(file.marks.serial));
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
    if (readings == PageReadings::Refined && counts.severalNotes > 0) {
        table += totalsRow("<tr><td>Сканов с несколькими купюрами</td><td>", counts.severalNotes);
        // "Всего банкнот" counts the scans; with several notes on some,
        // the notes themselves are more.
        table += totalsRow("<tr><td>Купюр на сканах</td><td>", counts.notes);
    }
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

std::string batchReportPageFile(const std::vector<BatchFileResult>& files, const BatchCounts& counts,
                                PageReadings readings)
{
    return reportPageWithStripe(embeddedStripeAddress(), files, counts, readings);
}

std::string batchTotalsPageFile(const BatchCounts& counts, PageReadings readings)
{
    return totalsPageWithStripe(embeddedStripeAddress(), counts, readings);
}

} // namespace kvindo
