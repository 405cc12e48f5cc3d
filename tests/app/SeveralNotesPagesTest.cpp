// The pages the desktop program shows of a scan of several notes read the
// refined way: the result page with a table per note, the batch report with
// each note under its file's name.
#include "batch/BatchRun.h"
#include "batch/ReportPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvindo {
namespace {

// The faithful result passed to every page in this file. The tests expect each note's table to
// come from the refined readings, and "#######" must not appear in the parts of notes that have no
// reading.
const AnalisysResult NothingRead{"#######", "#######", -1, 0, 0};

// Builds a front-side reading whose serial fills both zones. Its confidence of 1.0 is what the
// page prints as "(100 %)", which the first test's serial check expects.
RefinedReading front(const std::string& serial, int denomination)
{
    RefinedReading note;
    note.front = true;
    note.serial = serial;
    note.serialConfidence = 1.0;
    note.zone1.number = serial;
    note.zone2.number = serial;
    note.denomination = denomination;
    return note;
}

// Builds a reading with no serial. The second test expects cut false to show the back-side text
// and cut true the text for a note not wholly on the scan.
RefinedReading unread(bool cut)
{
    RefinedReading note;
    note.cut = cut;
    return note;
}

// The page's parts from each "Купюра k из n" heading to the next.
std::vector<std::string> noteParts(const std::string& page, std::size_t notes)
{
    // Returns an empty list as soon as a heading is missing, so the callers' size assertions stop
    // the test before any substring is cut at npos.
    std::vector<std::size_t> starts;
    for (std::size_t k = 1; k <= notes; ++k) {
        const std::string heading =
            "<p align=center>Купюра " + std::to_string(k) + " из " + std::to_string(notes) + "</p><table";
        starts.push_back(page.find(heading));
        EXPECT_NE(starts.back(), std::string::npos) << heading << "\n" << page;
        if (starts.back() == std::string::npos)
            return {};
    }
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < notes; ++k) {
        // The headings must follow one another in the page, note 1 first.
        EXPECT_TRUE(k == 0 || starts[k] > starts[k - 1]) << "in reading order";
        // Each part runs up to the next heading, and the last part runs to the page's end. With
        // headings at 100 and 400 for two notes, the parts are substr(100, 300) and substr(400,
        // npos).
        parts.push_back(page.substr(starts[k], k + 1 < notes ? starts[k + 1] - starts[k] : std::string::npos));
    }
    return parts;
}

TEST(SeveralNotesPages, EachNoteHasItsOwnTableWithItsZonesFaceValueAndSerial)
{
    const std::vector<RefinedReading> notes{front("5062397", 500), front("7315086", 1000)};
    // The file page and the scanner page must both lay the notes out this way.
    for (const std::string& page : {resultPageForFile("/p", "two.bmp", NothingRead, notes),
                                    resultPageForScanner("/p", NothingRead, notes)}) {
        SCOPED_TRACE(page);
        const std::vector<std::string> parts = noteParts(page, 2);
        ASSERT_EQ(parts.size(), 2u);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            SCOPED_TRACE(k);
            const std::string& serial = notes[k].serial;
            EXPECT_NE(parts[k].find("Красная зона (1)</td><td>" + serial), std::string::npos);
            EXPECT_NE(parts[k].find("Синяя зона (2)</td><td>" + serial), std::string::npos);
            EXPECT_NE(parts[k].find("Достоинство</td><td>" + std::to_string(notes[k].denomination) + "</td>"),
                      std::string::npos);
            EXPECT_NE(parts[k].find("Номер</td><td><nobr>" + serial + " (100 %)</nobr>"), std::string::npos);
            // Equal first and last "<table" positions mean each part holds exactly one table, the
            // note's own.
            EXPECT_EQ(parts[k].find("<table"), parts[k].rfind("<table")) << "one table";
        }
    }
}

TEST(SeveralNotesPages, ABackAndACutNoteSayWhyTheyHaveNoReading)
{
    const std::string page = resultPageForFile("/p", "three.bmp", NothingRead,
                                               {front("5062397", 500), unread(false), unread(true)});
    const std::vector<std::string> parts = noteParts(page, 3);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_NE(parts[1].find("Оборотная сторона, номера нет"), std::string::npos) << parts[1];
    EXPECT_NE(parts[2].find("Не целиком на скане"), std::string::npos) << parts[2];
    for (const std::string& part : {parts[1], parts[2]}) {
        EXPECT_EQ(part.find("зона"), std::string::npos) << part;
        EXPECT_EQ(part.find("#######"), std::string::npos) << part;
    }
}

TEST(SeveralNotesPages, OneNoteOrNoneKeepsTheSingleNotePage)
{
    const AnalisysResult faithful{"5062397", "5062397", 500, 0, 200};
    const RefinedReading alone = front("5062397", 500);
    const RefinedReading none;
    // With one refined note, the vector overload must give the very page the single-reading
    // overload gives. An empty vector must match a default reading.
    EXPECT_EQ(resultPageForFile("/p", "a.bmp", faithful, std::vector{alone}),
              resultPageForFile("/p", "a.bmp", faithful, &alone));
    EXPECT_EQ(resultPageForScanner("/p", faithful, std::vector<RefinedReading>{}),
              resultPageForScanner("/p", faithful, &none));
}

TEST(SeveralNotesPages, ABatchReportListsEachNoteUnderItsFileAsNeitherScoredNorRenamed)
{
    BatchFileResult file;
    file.name = "two.bmp";
    file.result = NothingRead;
    file.pageNotes = {front("5062397", 500), unread(false)};
    file.refined = file.pageNotes.front();
    const std::string noteRows = "<tr><td align=center>Купюра 1 из 2</td><td align=center>5062397, 500</td><td></td></tr>"
                                 "<tr><td align=center>Купюра 2 из 2</td><td align=center>Оборотная сторона, номера нет"
                                 "</td><td></td></tr>";
    struct Case {
        const char* run;
        bool notScored;
        std::optional<RenameStatus> renamed;
        const char* mark;
    };
    // A scoring run marks the file "не оценён", and a renaming run reporting SeveralNotes marks it
    // "не переименован". Both must list the same note rows.
    for (const Case& c : {Case{"scoring", true, std::nullopt, "не оценён"},
                          Case{"renaming", false, RenameStatus::SeveralNotes, "не переименован"}}) {
        SCOPED_TRACE(c.run);
        file.notScored = c.notScored;
        file.renameStatus = c.renamed;
        const std::string rows = reportRows(file, PageReadings::Refined);
        EXPECT_NE(rows.find(">two.bmp</td>"), std::string::npos) << rows;
        // The rows must end with the note count carrying the run's mark, then one row per note in
        // reading order.
        EXPECT_TRUE(rows.ends_with("<tr><td align=center>Купюр на скане</td><td align=center>2 (" + std::string(c.mark)
                                   + ")</td><td></td></tr>" + noteRows))
            << rows;
        EXPECT_EQ(rows.find("Зона1"), std::string::npos) << "the faithful readings stand for no note";
    }

    BatchCounts counts;
    counts.files = 1;
    counts.notes = 2;
    // The several-notes row stays out of the totals while severalNotes is zero. Once it is 1, the
    // row appears, followed by the notes count.
    EXPECT_EQ(totalsTable(counts, PageReadings::Refined).find("Сканов с несколькими купюрами"), std::string::npos);
    counts.severalNotes = 1;
    EXPECT_NE(totalsTable(counts, PageReadings::Refined)
                  .find("Сканов с несколькими купюрами</td><td>1</td></tr><tr><td>Купюр на сканах</td><td>2</td>"),
              std::string::npos);
}

} // namespace
} // namespace kvindo
