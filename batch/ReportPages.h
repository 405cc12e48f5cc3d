#pragma once

#include "engine/AnalisysResult.h"
#include "engine/RefinedReading.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvindo {

// The HTML pages the program shows, built by concatenating fixed pieces and
// values with nothing between them. Texts are UTF-8; the pages declare
// windows-1251, the charset they have when written to a file. The program
// path is that of the program's own executable: the pages shown in the
// desktop program take their background stripe from "res://" + path +
// "/RT_RCDATA/bgimg" (resourceStripeAddress).

// The text with the characters that mean something in HTML markup (& < > ")
// written as character references, so that a file or folder name is shown
// as it is and never read as markup.
[[nodiscard]] std::string htmlEscaped(std::string_view text);

// "<body background=\"res://" + path + "/RT_RCDATA/bgimg\">"
[[nodiscard]] std::string pageBackground(std::string_view programPath);

// The page of an HTML view before any command ran: the background stripe
// only.
[[nodiscard]] std::string emptyPage(std::string_view programPath);

// Which readings a page shows: the faithful ones, or, with the refined
// reading on, each zone's refined reading (an unsure digit '*' in red) and
// a row "Номер" for the serial.
enum class PageReadings { Faithful, Refined };

// The result page of the file command: a centred caption naming the file
// (its name with extension, without folder) and a centred table of three
// rows, a pink cell "Красная зона (1)" with zone 1, a light blue cell
// "Синяя зона (2)" with zone 2 and a light green cell "Достоинство" with
// the face value (-1 when none was found). With a refined reading the zone
// rows and the face value are those of refinedView and a fourth row
// "Номер" gives the serial with its confidence in whole per cent.
[[nodiscard]] std::string resultPageForFile(std::string_view programPath, std::string_view fileName,
                                            const AnalisysResult& result, const RefinedReading* refined = nullptr);

// The same page for an image from the scanner, with the scanner's caption.
[[nodiscard]] std::string resultPageForScanner(std::string_view programPath, const AnalisysResult& result,
                                               const RefinedReading* refined = nullptr);

// The refined result page of every note read on a scan, in reading order.
// With one note it is the refined page of that note, with none that of the
// reading of none. With several, the caption is followed by a table per
// note headed "Купюра k из n": a front's with the refined page's rows, a
// back's with the row "Номер" saying it has none, and one for a note off
// the scan's edge saying only that it is not wholly on the scan.
[[nodiscard]] std::string resultPageForFile(std::string_view programPath, std::string_view fileName,
                                            const AnalisysResult& result, const std::vector<RefinedReading>& notes);
[[nodiscard]] std::string resultPageForScanner(std::string_view programPath, const AnalisysResult& result,
                                               const std::vector<RefinedReading>& notes);

struct BatchFileResult;
struct BatchCounts;

// The batch run's pages. The head: the charset META tag, then the body with
// the background stripe.
[[nodiscard]] std::string batchPageHead(std::string_view programPath);

// One file's rows of the report table: its name, zone 1, zone 2 and the face
// value, each with its mark ("Да" or "Нет"); with refined readings (of a
// file read the refined way) a row "Номер" for the serial with its mark,
// and where the run scored by the refined reading
// (BatchFileResult::byRefinedReading) the readings of refinedView in place
// of the faithful ones, so that each mark stands beside what it scored. With refined readings of a scan of several
// notes, in place of the readings: a row "Купюр на скане" with their count
// and "(не оценён)" (or in a renaming run "(не переименован)"), then a row
// "Купюра k из n" per note with its serial and face value.
[[nodiscard]] std::string reportRows(const BatchFileResult& file, PageReadings readings = PageReadings::Faithful);

// The totals table: "Всего банкнот", "Верно в зоне1 и/или зоне2",
// "Верно в зоне1", "Верно в зоне2", "Верно достоинство", and with refined
// readings "Верно номер" and, where there were any, "Сканов с несколькими
// купюрами" with "Купюр на сканах", the count of every note read.
[[nodiscard]] std::string totalsTable(const BatchCounts& counts, PageReadings readings = PageReadings::Faithful);

// The report page: head, the report table with every file's rows, the
// totals table and "<hr>".
[[nodiscard]] std::string batchReportPage(std::string_view programPath, const std::vector<BatchFileResult>& files,
                                          const BatchCounts& counts, PageReadings readings = PageReadings::Faithful);

// The totals page: head, the totals table and "<hr>".
[[nodiscard]] std::string batchTotalsPage(std::string_view programPath, const BatchCounts& counts,
                                          PageReadings readings = PageReadings::Faithful);

// The same two pages as files to keep: their background stripe is in them
// (a "data:" address), so a browser shows them whole, and they name no path
// of the program.
[[nodiscard]] std::string batchReportPageFile(const std::vector<BatchFileResult>& files, const BatchCounts& counts,
                                              PageReadings readings = PageReadings::Faithful);
[[nodiscard]] std::string batchTotalsPageFile(const BatchCounts& counts,
                                              PageReadings readings = PageReadings::Faithful);

} // namespace kvindo
