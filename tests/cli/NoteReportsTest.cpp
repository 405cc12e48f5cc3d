// What analyze prints for a scan of several notes, of one and of none.
#include "cli/ResultReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kvindo::cli {
namespace {

// Builds a front whose serial fills both zones. The series confidence is 0.991 unless the series
// holds a '*', then 0. The resolution is the dpi truncated to an integer, and the placement's axes
// are pixels per mm with no rotation, e.g. 300 dpi gives 11.81.
RefinedReading front(const std::string& serial, int denomination, std::uint8_t upsideDown, double dpi,
                     const std::string& series = "ЭГ")
{
    RefinedReading r;
    r.front = true;
    r.serial = serial;
    r.serialConfidence = 1;
    r.series = series;
    r.seriesConfidence = series.find('*') == std::string::npos ? 0.991 : 0;
    r.zone1.number = serial;
    r.zone2.number = serial;
    r.denomination = denomination;
    r.upsideDown = upsideDown;
    r.resolution = static_cast<std::int32_t>(dpi);
    const double pixelsPerMm = dpi / 25.4;
    r.placement = {{100, 200}, {pixelsPerMm, 0}, {0, pixelsPerMm}};
    return r;
}

// The scan-level result is fixed (zone 1 "1234567", zone 2 "#######", 50 roubles, resolution 300)
// so tests can tell it apart from per-note readings. `refined` copies the first note before the
// vector is moved away; in the other order `front()` would read an emptied vector.
FileReport pageOf(std::vector<RefinedReading> notes)
{
    FileReport report;
    report.file = "page.bmp";
    report.result = AnalisysResult{"1234567", "#######", 50, 0, 300};
    report.refined = notes.empty() ? RefinedReading{} : notes.front();
    report.note = notes.empty() ? 0 : 1;
    report.pageNotes = std::move(notes);
    return report;
}

// `printFileReport` must report success, and only the standard output text is returned.
std::string printed(const FileReport& report, bool json)
{
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_TRUE(printFileReport(out, err, report, json));
    return out.str();
}

TEST(NoteReports, ALineOrBlockPerNoteEachWithItsOwnReading)
{
    // A cut note is otherwise left default, so its readings come out as -1 and nulls.
    RefinedReading cut;
    cut.cut = true;
    cut.placement = {{0, 0}, {2, 0}, {0, 2}};
    const FileReport page = pageOf({front("1234567", 50, 0, 300), front("7654321", 1000, 1, 200), cut});

    // With several notes each line carries that note's own readings: note 2 shows 1000 and 200
    // dpi, not the scan's 50 and 300. The cut note adds `"cut":true`.
    EXPECT_EQ(printed(page, true),
              "{\"file\":\"page.bmp\",\"note\":1,\"notes\":3,\"zone1\":\"1234567\",\"zone2\":\"1234567\","
              "\"denomination\":50,\"upside_down\":0,\"resolution\":300,\"serial\":\"1234567\","
              "\"serial_confidence\":1.000,\"series\":\"ЭГ\",\"series_confidence\":0.991,\"zone1_refined\":\"1234567\",\"zone2_refined\":\"1234567\"}\n"
              "{\"file\":\"page.bmp\",\"note\":2,\"notes\":3,\"zone1\":\"7654321\",\"zone2\":\"7654321\","
              "\"denomination\":1000,\"upside_down\":1,\"resolution\":200,\"serial\":\"7654321\","
              "\"serial_confidence\":1.000,\"series\":\"ЭГ\",\"series_confidence\":0.991,\"zone1_refined\":\"7654321\",\"zone2_refined\":\"7654321\"}\n"
              "{\"file\":\"page.bmp\",\"note\":3,\"notes\":3,\"zone1\":\"#######\",\"zone2\":\"#######\","
              "\"denomination\":-1,\"upside_down\":0,\"resolution\":0,\"serial\":null,\"serial_confidence\":0,\"series\":null,\"series_confidence\":0,"
              "\"zone1_refined\":null,\"zone2_refined\":null,\"cut\":true}\n");

    const std::string plain = printed(page, false);
    for (const char* line : {"page.bmp\n  note 1 of 3\n", "page.bmp\n  note 2 of 3\n  zone 1:       7654321\n",
                             "  denomination: 1000 roubles\n  upside down:  yes\n  resolution:   200 dpi\n",
                             "  serial:       7654321 (confidence 1.000)\n  series:       ЭГ (confidence 0.991)\n",
                             "page.bmp\n  note 3 of 3\n  cut:          the note runs off the scan; not read\n"})
        EXPECT_NE(plain.find(line), std::string::npos) << line << "\nin\n" << plain;

    // In display mode each note has its own size and tilt; the time is the scan's.
    FileReport display = page;
    // Scan-wide statistics. In the expected line below, the size and tilt are per note, while
    // elapsed (46 ms from "00,046 сек") stays the scan's.
    display.statistics = {"600x1400", "00,046 сек", "3.00"};
    const std::string lines = printed(display, true);
    EXPECT_NE(lines.find("\"note\":2,\"notes\":3,\"zone1\":\"7654321\""), std::string::npos);
    // The expected tilt of 0.00 matches the unrotated axes `front()` sets, not the scan's 3.00.
    EXPECT_NE(lines.find("\"note_size\":\"512x1181\",\"elapsed\":\"00,046 сек\",\"elapsed_ms\":46,\"tilt\":\"0.00\""),
              std::string::npos)
        << lines;
}

TEST(NoteReports, OneNoteAndNoneReadAsOneLineWithTheScansReadings)
{
    // A single note reads like the scan: zone 2, denomination and resolution are the scan's
    // ("#######", 50, 300), though the note holds 100 and 240. Only the refined fields come from
    // the note.
    EXPECT_EQ(printed(pageOf({front("1234567", 100, 0, 240)}), true),
              "{\"file\":\"page.bmp\",\"note\":1,\"notes\":1,\"zone1\":\"1234567\",\"zone2\":\"#######\","
              "\"denomination\":50,\"upside_down\":0,\"resolution\":300,\"serial\":\"1234567\","
              "\"serial_confidence\":1.000,\"series\":\"ЭГ\",\"series_confidence\":0.991,\"zone1_refined\":\"1234567\",\"zone2_refined\":\"1234567\"}\n");
    // With no notes, `note` is null, `notes` is 0 and every refined field is null.
    EXPECT_EQ(printed(pageOf({}), true),
              "{\"file\":\"page.bmp\",\"note\":null,\"notes\":0,\"zone1\":\"1234567\",\"zone2\":\"#######\","
              "\"denomination\":50,\"upside_down\":0,\"resolution\":300,\"serial\":null,\"serial_confidence\":0,\"series\":null,\"series_confidence\":0,"
              "\"zone1_refined\":null,\"zone2_refined\":null}\n");
    const std::string plain = printed(pageOf({}), false);
    // Plain output with no notes prints no "note n of m" line.
    EXPECT_EQ(plain.find("note "), std::string::npos) << plain;
}

} // namespace
} // namespace kvindo::cli
