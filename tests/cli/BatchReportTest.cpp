// The batch command's records for cases a drawn scan does not produce:
// readings with digits, long and Cyrillic names, failed renames, and the
// progress line's text.
#include "cli/BatchReport.h"
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kvindo::cli {
namespace {

// True when part occurs anywhere in text; an empty part is always found.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds a scan read as zone 1 "4725318", zone 2 "47253*8", face value 1000, upside-down flag 1
// and resolution 300, the order the JSON records below give those fields. Marks default to right
// in zone 1, wrong in zone 2 and right face value.
BatchFileResult readFile(const std::string& name, FileMarks marks = {true, false, true})
{
    BatchFileResult file;
    file.name = name;
    // The star in zone 2 is printed unchanged, both in the plain column and in the JSON record.
    file.result = {"4725318", "47253*8", 1000, 1, 300};
    file.marks = marks;
    return file;
}

// Writes one file's text through lines.writeFile to a fresh stream and returns it, so each
// expectation sees that file's output alone.
std::string plainLine(const PlainBatchLines& lines, const BatchFileResult& file)
{
    std::ostringstream out;
    lines.writeFile(out, file);
    return out.str();
}

TEST(PlainBatchLines, ColumnsAlignOnCharactersNotBytes)
{
    const std::string cyrillic = "Note-300-1-1-1000-АБ4725318.bmp"; // 31 characters, 33 bytes
    const std::string longName(70, 'n');
    // The name column's width comes from the names given here, counted in characters. The Cyrillic
    // name's 31 sets it, so "a.bmp" gets 26 spaces of padding, while the 70-character name lies
    // beyond the limit and widens nothing. The false selects the scoring layout with zone and
    // value marks.
    const PlainBatchLines lines({"a.bmp", cyrillic, longName}, false);
    EXPECT_EQ(plainLine(lines, readFile(cyrillic)),
              cyrillic + "  4725318  47253*8  1000  zone1 yes  zone2 no   value yes\n");
    // The marks {false, true, false} map in order to zone 1, zone 2 and face value, hence "zone1
    // no   zone2 yes  value no". A "no" is padded to the width of "yes".
    EXPECT_EQ(plainLine(lines, readFile("a.bmp", {false, true, false})),
              "a.bmp" + std::string(26, ' ') + "  4725318  47253*8  1000  zone1 no   zone2 yes  value no\n");
    // A name beyond the column's limit shifts its own line only.
    EXPECT_EQ(plainLine(lines, readFile(longName)), longName + "  4725318  47253*8  1000  zone1 yes  zone2 no   value yes\n");
}

TEST(BatchReport, AFailedRenameIsShownOnBothStreams)
{
    // Empty marks leave every mark false, as the JSON record below shows.
    BatchFileResult file = readFile("a.bmp", {});
    file.renameError = "scans/a.bmp: cannot rename: Read-only file system";
    // With true the lines take the renaming layout: no marks, and a failed rename reads "not
    // renamed" on standard output while its reason goes to the error stream only.
    EXPECT_EQ(plainLine(PlainBatchLines({"a.bmp"}, true), file), "a.bmp  4725318  47253*8  1000  not renamed\n");
    // The reason, however the batch core words it, follows the new name once.
    for (const std::string error : {"scans/a.bmp: cannot rename: Read-only file system", "Read-only file system"}) {
        SCOPED_TRACE(error);
        file.renameError = error;
        std::ostringstream err;
        // Whether the error begins with "scans/a.bmp: cannot rename: " or is the bare reason, only
        // the reason is kept after the new name.
        writeBatchFileErrors(err, "scans", file);
        EXPECT_EQ(err.str(),
                  "kvindo: scans/a.bmp: cannot rename to Note-300-1-0-1000-ХХ4725318.bmp: Read-only file system\n");
    }

    std::ostringstream json;
    file.renamedTo = "Note-300-1-0-1000-ХХ4725318.bmp";
    file.renameStatus = RenameStatus::Renamed;
    // In a renaming run the record ends with "rename" and "renamed_to", the new name joined to the
    // folder "scans" as "file" is. The marks still appear, all false.
    writeJsonBatchFile(json, "scans", file, true);
    EXPECT_EQ(json.str(), "{\"file\":\"scans/a.bmp\",\"zone1\":\"4725318\",\"zone2\":\"47253*8\",\"denomination\":1000,"
                          "\"upside_down\":1,\"resolution\":300,\"zone1_right\":false,\"zone2_right\":false,"
                          "\"denomination_right\":false,\"rename\":\"renamed\","
                          "\"renamed_to\":\"scans/Note-300-1-0-1000-ХХ4725318.bmp\"}\n");
}

// Files that keep their names in a renaming run, and a file whose name is
// outside the template in a scoring run: their lines, records and totals.
TEST(BatchReport, KeptNamesAndUnscoredFilesSaySo)
{
    // A file already under the name its reading gives, the same name the rename message above
    // shows, is reported "already named"; the unread one keeps its name because a digit was not
    // read.
    BatchFileResult named = readFile("Note-300-1-0-1000-ХХ4725318.bmp", {});
    named.renameStatus = RenameStatus::AlreadyNamed;
    BatchFileResult unread = readFile("b.bmp", {});
    unread.renameStatus = RenameStatus::UnreadDigit;
    const PlainBatchLines renaming({named.name, "b.bmp"}, true);
    EXPECT_EQ(plainLine(renaming, named), named.name + "  4725318  47253*8  1000  already named\n");
    EXPECT_EQ(plainLine(renaming, unread),
              "b.bmp" + std::string(26, ' ') + "  4725318  47253*8  1000  not renamed: digit not read\n");
    std::ostringstream json;
    writeJsonBatchFile(json, "scans", named, true);
    writeJsonBatchFile(json, "scans", unread, true);
    const std::string records = json.str();
    EXPECT_TRUE(contains(records, "\"rename\":\"already_named\"}\n")) << records;
    EXPECT_TRUE(contains(records, "\"rename\":\"unread_digit\"}\n")) << records;
    std::ostringstream err;
    writeBatchFileErrors(err, "scans", unread);
    EXPECT_EQ(err.str(), ""); // keeping the name is no failure

    RenameCounts renames;
    // unread is added twice and named once, so the totals below count 2 under "kept, digit not
    // read" and "unread_digit", and 1 as already named.
    for (const BatchFileResult* file : {&named, &unread, &unread})
        renames.add(*file);
    std::ostringstream renameTotals;
    // Plain and JSON totals share one stream here. In a renaming run the plain totals list no
    // shares, while the JSON totals keep the zone and face-value counts, all 0, ahead of the
    // rename counts.
    renaming.writeTotals(renameTotals, BatchCounts{.files = 3}, renames);
    writeJsonBatchTotals(renameTotals, BatchCounts{.files = 3}, renames);
    EXPECT_EQ(renameTotals.str(), "\ntotals\n"
                                  "  files:                    3\n"
                                  "  renamed:                  0\n"
                                  "  already named:            1\n"
                                  "  kept, digit not read:     2\n"
                                  "{\"totals\":{\"files\":3,\"zone1_or_2\":0,\"zone1\":0,\"zone2\":0,"
                                  "\"denomination\":0,\"renamed\":0,\"already_named\":1,\"unread_digit\":2}}\n");

    // A name outside the template such as "scan 7.bmp" is still read and printed, but marked "not
    // scored" in place of its marks, and its record ends with "scored":false.
    BatchFileResult unscored = readFile("scan 7.bmp", {});
    unscored.notScored = true;
    EXPECT_EQ(plainLine(PlainBatchLines({"scan 7.bmp"}, false), unscored),
              "scan 7.bmp  4725318  47253*8  1000  not scored\n");
    std::ostringstream unscoredJson;
    writeJsonBatchFile(unscoredJson, "scans", unscored, false);
    EXPECT_TRUE(contains(unscoredJson.str(), ",\"scored\":false}\n")) << unscoredJson.str();
    // Shares are of the scored files; none scored gives none.
    std::ostringstream totals;
    const PlainBatchLines scoring({"scan 7.bmp"}, false);
    // Shares divide by the scored files, files less notScored: 3 - 2 = 1. So one right in zone 1
    // and/or 2 gives 100.0 %, and zero gives 0.0 %.
    scoring.writeTotals(totals, BatchCounts{.files = 3, .zone1Or2 = 1, .zone1 = 1, .notScored = 2}, std::nullopt);
    // With one file and one not scored, no file is scored, so the counts print without any share.
    scoring.writeTotals(totals, BatchCounts{.files = 1, .notScored = 1}, std::nullopt);
    EXPECT_EQ(totals.str(), "\ntotals\n"
                            "  files:                    3\n"
                            "  not scored:               2  (names outside Note-dpi-s-o-vvvv-SSnnnnnnn)\n"
                            "  right in zone 1 and/or 2: 1  (100.0 %)\n"
                            "  right in zone 1:          1  (100.0 %)\n"
                            "  right in zone 2:          0  (0.0 %)\n"
                            "  right face value:         0  (0.0 %)\n"
                            "\ntotals\n"
                            "  files:                    1\n"
                            "  not scored:               1  (names outside Note-dpi-s-o-vvvv-SSnnnnnnn)\n"
                            "  right in zone 1 and/or 2: 0\n"
                            "  right in zone 1:          0\n"
                            "  right in zone 2:          0\n"
                            "  right face value:         0\n");
}

// A file read the refined way: its serial ("none" without one), its series
// and whether they agree, in the plain line, the JSON record and the totals.
TEST(BatchReport, TheRefinedSerialJoinsEachRecordAndTheTotals)
{
    const std::string front = "Note-300-1-1-1000-АБ4725318.bmp";
    RefinedReading refined;
    refined.front = true;
    refined.serial = "4725318";
    refined.serialConfidence = 0.9876;
    refined.series = "АБ";
    refined.seriesConfidence = 0.9951;
    refined.zone1.number = "4725318";
    refined.zone2.number = "47253*8";
    // The five marks are zone 1, zone 2, face value, serial and series in that order, as
    // serial_right and series_right show below.
    BatchFileResult read = readFile(front, {true, false, true, true, true});
    read.refined = refined;
    // One page note makes the record say note 1 of 1.
    read.pageNotes = {refined};
    BatchFileResult none = readFile("a.bmp", {});
    // An empty RefinedReading has no serial, so the line shows "serial none    no" and
    // serial_right is false.
    none.refined = RefinedReading{};
    BatchFileResult failed;
    failed.name = "bad.bmp";
    failed.result = {"#######", "#######", -1, 0, 0};
    // The record drops the "scans/bad.bmp: " prefix, leaving "not an image".
    failed.error = "scans/bad.bmp: not an image";
    failed.refined = RefinedReading{};

    // The third argument adds the refined serial column, with a yes or no mark, ahead of the
    // faithful readings. bad.bmp is not among the names, yet still pads to the 31 characters the
    // front name sets.
    const PlainBatchLines lines({front, "a.bmp"}, false, true);
    const std::string pad(26, ' ');
    EXPECT_EQ(plainLine(lines, read),
              front + "  serial 4725318 yes  4725318  47253*8  1000  zone1 yes  zone2 no   value yes\n");
    EXPECT_EQ(plainLine(lines, none),
              "a.bmp" + pad + "  serial none    no   4725318  47253*8  1000  zone1 no   zone2 no   value no\n");
    // A failed file in the refined scoring layout still shows its marks, all no, with "failed"
    // after them.
    EXPECT_EQ(plainLine(lines, failed), "bad.bmp" + std::string(24, ' ')
                                            + "  serial none    no   #######  #######    -1  zone1 no   zone2 no   value no"
                                              "   failed\n");
    // The faithful stages gave up on a scan the refined reading read.
    BatchFileResult gaveUp = readFile(front, {false, false, false, true, true});
    gaveUp.result = {"#######", "#######", -1, 0, 0};
    gaveUp.refined = refined;
    // The faithful columns show "#######" and -1 while the refined serial stays right, so the line
    // keeps "serial 4725318 yes" and ends "faithful reading gave up".
    gaveUp.refined->faithfulError = "Division by zero";
    EXPECT_EQ(plainLine(lines, gaveUp), front + "  serial 4725318 yes  #######  #######    -1  zone1 no   zone2 no   "
                                                "value no   faithful reading gave up\n");
    // In the renaming layout the serial carries no yes or no and the zone marks are gone, leaving
    // only the note on the faithful reading.
    EXPECT_EQ(plainLine(PlainBatchLines({front}, true, true), gaveUp),
              front + "  serial 4725318  #######  #######    -1  faithful reading gave up\n");
    BatchFileResult unscored = read;
    unscored.notScored = true;
    // Not being scored drops every mark, the serial's included.
    EXPECT_EQ(plainLine(lines, unscored), front + "  serial 4725318  4725318  47253*8  1000  not scored\n");
    std::ostringstream gaveUpJson;
    writeJsonBatchFile(gaveUpJson, "scans", gaveUp, false);
    // faithful_error comes after the readings and before the marks. A file with it set is still
    // scored.
    EXPECT_TRUE(gaveUpJson.str().ends_with(",\"faithful_error\":\"Division by zero\",\"zone1_right\":false,"
                                           "\"zone2_right\":false,\"denomination_right\":false,\"serial_right\":true,"
                                           "\"series_right\":true,\"scored\":true}\n"))
        << gaveUpJson.str();

    // In the renaming layout renamedTo prints "-> new name" in place of a status. It is reset at
    // once so the records below are written for read as it was.
    read.renamedTo = "Note-300-1-0-1000-ХХ4725318.bmp";
    EXPECT_EQ(plainLine(PlainBatchLines({front}, true, true), read),
              front + "  serial 4725318  4725318  47253*8  1000  -> Note-300-1-0-1000-ХХ4725318.bmp\n");
    read.renamedTo.reset();

    std::ostringstream json;
    writeJsonBatchFile(json, "scans", read, false);
    writeJsonBatchFile(json, "scans", none, false);
    writeJsonBatchFile(json, "scans", failed, false);
    // Confidences are written to three decimals: 0.9876 becomes 0.988 and 0.9951 becomes 0.995.
    // read has one page note, so note is 1 and notes 1. none has no page note and no serial, so
    // note, serial, series and both refined zones are null, with notes 0. The failed record keeps
    // only file, error and the marks.
    EXPECT_EQ(json.str(),
              "{\"file\":\"scans/" + front + "\",\"note\":1,\"notes\":1,\"zone1\":\"4725318\",\"zone2\":\"47253*8\","
              "\"denomination\":1000,\"upside_down\":1,\"resolution\":300,\"serial\":\"4725318\",\"serial_confidence\":0.988,"
              "\"series\":\"АБ\",\"series_confidence\":0.995,"
              "\"zone1_refined\":\"4725318\",\"zone2_refined\":\"47253*8\",\"zone1_right\":true,\"zone2_right\":false,"
              "\"denomination_right\":true,\"serial_right\":true,\"series_right\":true,\"scored\":true}\n"
              "{\"file\":\"scans/a.bmp\",\"note\":null,\"notes\":0,\"zone1\":\"4725318\",\"zone2\":\"47253*8\",\"denomination\":1000,"
              "\"upside_down\":1,\"resolution\":300,\"serial\":null,\"serial_confidence\":0,\"series\":null,\"series_confidence\":0,"
              "\"zone1_refined\":null,\"zone2_refined\":null,\"zone1_right\":false,\"zone2_right\":false,"
              "\"denomination_right\":false,\"serial_right\":false,\"series_right\":false,\"scored\":true}\n"
              "{\"file\":\"scans/bad.bmp\",\"error\":\"not an image\",\"zone1_right\":false,\"zone2_right\":false,"
              "\"denomination_right\":false,\"serial_right\":false,\"series_right\":false,\"scored\":true}\n");

    // Nothing is unscored here, so shares are of all 3 files: 1 of 3 gives 33.3 %.
    const BatchCounts counts{.files = 3, .zone1Or2 = 1, .zone1 = 1, .zone2 = 0, .denomination = 1, .serial = 1,
                             .series = 1};
    std::ostringstream totals;
    lines.writeTotals(totals, counts, std::nullopt);
    // The true adds serial and series, and the counts notes, several_notes and not_scored, to the
    // JSON totals.
    writeJsonBatchTotals(totals, counts, std::nullopt, true);
    EXPECT_EQ(totals.str(), "\ntotals\n"
                            "  files:                    3\n"
                            "  notes:                    0\n"
                            "  right serial (refined):   1  (33.3 %)\n"
                            "  right series (refined):   1  (33.3 %)\n"
                            "  right in zone 1 and/or 2: 1  (33.3 %)\n"
                            "  right in zone 1:          1  (33.3 %)\n"
                            "  right in zone 2:          0  (0.0 %)\n"
                            "  right face value:         1  (33.3 %)\n"
                            "{\"totals\":{\"files\":3,\"zone1_or_2\":1,\"zone1\":1,\"zone2\":0,\"denomination\":1,"
                            "\"serial\":1,\"series\":1,\"notes\":0,\"several_notes\":0,\"not_scored\":0}}\n");
}

// A scan of several notes: its notes under its line, neither scored nor
// renamed, and counted apart.
TEST(BatchReport, AScanOfSeveralNotesListsThemAndIsCountedApart)
{
    // The first note has the same serial in zone 1, zone 2 and the serial, and face value 1000.
    // back stays empty.
    RefinedReading first;
    first.front = true;
    first.serial = first.zone1.number = first.zone2.number = "4725318";
    first.denomination = 1000;
    RefinedReading back;
    BatchFileResult page = readFile("page.bmp", {});
    page.refined = first;
    // refined is the first note, so the file's own line carries its serial, while the note lines
    // below list pageNotes in order.
    page.pageNotes = {first, back};
    page.notScored = true;

    const PlainBatchLines lines({"page.bmp"}, false, true);
    // The file's own columns come from result. Each note line shows that note's serial and face
    // value, and a note without a serial shows "serial none" alone.
    EXPECT_EQ(plainLine(lines, page), "page.bmp  serial 4725318  4725318  47253*8  1000  not scored: 2 notes\n"
                                      "  note 1 of 2:  serial 4725318  1000\n"
                                      "  note 2 of 2:  serial none\n");
    page.notScored = false;
    // In a renaming run the same page is kept as SeveralNotes: "not renamed: 2 notes", with the
    // note lines still following.
    page.renameStatus = RenameStatus::SeveralNotes;
    EXPECT_TRUE(contains(plainLine(PlainBatchLines({"page.bmp"}, true, true), page),
                         "  1000  not renamed: 2 notes\n  note 1 of 2:"));
    std::ostringstream json;
    writeJsonBatchFile(json, "scans", page, true);
    EXPECT_TRUE(contains(json.str(), "\"note\":1,\"notes\":2,")) << json.str();
    // note_serials lists each note's serial, null where none was read, ahead of the rename status.
    EXPECT_TRUE(contains(json.str(), "\"note_serials\":[\"4725318\",null],\"rename\":\"several_notes\"}")) << json.str();

    RenameCounts renames;
    renames.add(page);
    std::ostringstream totals;
    // A renaming run's totals give the note count, then "kept, several notes" from the rename
    // counts.
    PlainBatchLines({"page.bmp"}, true, true).writeTotals(totals, BatchCounts{.files = 1, .notes = 2, .severalNotes = 1}, renames);
    // A scoring run's totals set files of several notes apart as not scored. The serial share is 0
    // of 2 - 1 = 1 scored file, so 0.0 %.
    lines.writeTotals(totals, BatchCounts{.files = 2, .notScored = 1, .notes = 3, .severalNotes = 1}, std::nullopt);
    EXPECT_TRUE(contains(totals.str(), "  notes:                    2\n  renamed:                  0\n"
                                       "  kept, several notes:      1\n"))
        << totals.str();
    EXPECT_TRUE(contains(totals.str(), "  notes:                    3\n"
                                       "  files of several notes:   1  (not scored)\n"
                                       "  right serial (refined):   0  (0.0 %)\n"))
        << totals.str();
}

TEST(BatchReport, TheFailureReasonDropsTheFileNameOnce)
{
    // The prefix dropped is the folder with the name, or the name alone, and only once; an error
    // without it is kept whole.
    const std::pair<std::string, std::string> cases[] = {
        {"scans/a.bmp: file not found", "file not found"},
        {"a.bmp: analysis failed: bad size", "analysis failed: bad size"},
        {"out of memory", "out of memory"},
        {"scans/b.bmp: file not found", "scans/b.bmp: file not found"}, // another file's name stays
    };
    for (const auto& [error, reason] : cases) {
        SCOPED_TRACE(error);
        BatchFileResult file;
        file.name = "a.bmp";
        file.error = error;
        // The error stream then puts the full path, "scans/a.bmp", back in front of that same
        // reason.
        EXPECT_EQ(failureReason("scans", file), reason);
        std::ostringstream err;
        writeBatchFileErrors(err, "scans", file);
        EXPECT_EQ(err.str(), "kvindo: scans/a.bmp: " + reason + "\n");
    }
}

TEST(ProgressBar, ShowsDoneOfTotalRateAndTimeLeft)
{
    // The bar has 20 cells, filled in proportion and rounded down: 150 of 300 fills 10 and 299 of
    // 300 fills 19. The rate is done over seconds, 150 / 4 = 37.5 files/s, and the time left is
    // what remains over the rate, 150 / 37.5 = 4 s, shown as 0:04. 7200 left at 1 file/s shows as
    // 2:00:00. With nothing done no rate or time is shown, and 0 of 0 is drawn full.
    const struct {
        int done;
        int total;
        double seconds;
        std::string text;
    } cases[] = {
        {0, 300, 0.5, "[....................]  0/300"},
        {150, 300, 4, "[##########..........]  150/300  37.5 files/s  0:04 left"},
        {299, 300, 299, "[###################.]  299/300  1.0 files/s  0:01 left"},
        {1, 7201, 1, "[....................]  1/7201  1.0 files/s  2:00:00 left"},
        {0, 0, 0, "[####################]  0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // text is called on the class with the counts and seconds given, so no stream or clock is
        // involved.
        EXPECT_EQ(ProgressBar::text(c.done, c.total, c.seconds), c.text);
    }
}

} // namespace
} // namespace kvindo::cli
