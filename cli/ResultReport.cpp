/*
 * Runs the analysis of one image into a FileReport and prints it, either as plain text or as one
 * JSON object per line. A scan read with the refined reading may hold several notes. noteReports
 * splits such a scan into one report per note, and noteResult and noteStatistics then put that
 * note's reading, size and tilt in place of the scan-wide values. printFileReport joins these
 * steps and sends any error to the error stream once per image.
 */
#include "cli/ResultReport.h"

#include "cli/JsonText.h"
#include "engine/AnalyzeNote.h"
#include "engine/RefinedPage.h"
#include "engine/SupportedResolution.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace kvindo::cli {

namespace {

// The statistics texts in the order the engine appends them.
constexpr std::array<std::string_view, 3> StatisticsKeys = {"note_size", "elapsed", "tilt"};
// Padded to one width so that the plain values line up; index 2 gets a degrees suffix when
// written.
constexpr std::array<std::string_view, 3> StatisticsLabels = {"note size:    ", "elapsed:      ", "tilt:         "};

// A confidence with three decimals and a point, as both outputs print it
// whatever the locale.
std::string confidenceText(double confidence)
{
    // Clamped into 0..1, so the text always has the form 0.ddd or 1.000.
    return jsonDecimal(std::clamp(confidence, 0.0, 1.0), 3);
}

// A refined number, or null (JSON) / "none" (plain) where none was read.
std::string jsonNumber(const std::string& number)
{
    // An empty number becomes JSON null; any other is quoted rather than written as a number, so
    // its characters are kept exactly as read.
    return number.empty() ? "null" : jsonQuoted(number);
}

// Where the engine's elapsed time stands among the statistics.
constexpr std::size_t ElapsedEntry = 1;

void writePlainRefined(std::ostream& out, const RefinedReading& refined)
{
    const auto plain = [](const std::string& number) { return number.empty() ? std::string("none") : number; };
    out << "  serial:       " << plain(refined.serial);
    if (!refined.serial.empty())
        out << " (confidence " << confidenceText(refined.serialConfidence) << ")";
    out << '\n';
    out << "  series:       " << plain(refined.series);
    if (!refined.series.empty())
        out << " (confidence " << confidenceText(refined.seriesConfidence) << ")";
    out << '\n';
    out << "  zone 1 refined: " << plain(refined.zone1.number) << '\n';
    out << "  zone 2 refined: " << plain(refined.zone2.number) << '\n';
    if (!refined.faithfulError.empty())
        out << "  faithful reading gave up: " << refined.faithfulError << '\n';
}

void writeJsonRefined(std::ostream& out, const RefinedReading& refined)
{
    // A confidence is written as 0 when its number was not read, whatever confidence is stored.
    out << ",\"serial\":" << jsonNumber(refined.serial) << ",\"serial_confidence\":"
        << (refined.serial.empty() ? std::string("0") : confidenceText(refined.serialConfidence))
        << ",\"series\":" << jsonNumber(refined.series) << ",\"series_confidence\":"
        << (refined.series.empty() ? std::string("0") : confidenceText(refined.seriesConfidence))
        << ",\"zone1_refined\":" << jsonNumber(refined.zone1.number)
        << ",\"zone2_refined\":" << jsonNumber(refined.zone2.number);
    if (!refined.faithfulError.empty())
        out << ",\"faithful_error\":" << jsonQuoted(refined.faithfulError);
}

// Whether the report stands for one note of a scan of several.
bool oneOfSeveral(const FileReport& report) { return report.pageNotes.size() > 1 && report.refined; }

// What the report says of its note in the faithful reading's terms: the
// scan's faithful result, or on a scan of several notes the note's own
// refined reading.
AnalisysResult noteResult(const FileReport& report)
{
    AnalisysResult r = *report.result;
    if (!oneOfSeveral(report))
        return r;
    const RefinedReading& note = *report.refined;
    // An unread zone shows as seven '#' characters instead of an empty string.
    const auto zone = [](const RefinedZone& z) { return z.number.empty() ? std::string("#######") : z.number; };
    r.Zone1Number = zone(note.zone1);
    r.Zone2Number = zone(note.zone2);
    r.Denomination = note.denomination;
    r.UpsideDown = note.upsideDown;
    r.Resolution = note.resolution;
    return r;
}

// The display-mode statistics of the report's note: the scan's, with the
// note's own size and tilt on a scan of several notes.
StatisticsList noteStatistics(const FileReport& report)
{
    StatisticsList statistics = report.statistics;
    // The list is left untouched unless all three entries exist; the elapsed time stays the scan's
    // in every case.
    if (!oneOfSeveral(report) || statistics.size() < StatisticsKeys.size())
        return statistics;
    const NoteFrame& f = report.refined->placement;
    // The lengths of the placement's along and across vectors, scaled by the nominal length and
    // breadth, become the width and height.
    const double width = std::hypot(f.alongMm.x, f.alongMm.y) * NominalNoteLengthMm;
    const double height = std::hypot(f.acrossMm.x, f.acrossMm.y) * NominalNoteBreadthMm;
    NoteGeometry size;
    size.NoteHeightPx = height;
    size.NoteWidthPx = width;
    statistics[0] = FormatNoteSize(size);
    // An along vector with zero x would divide by zero, so in that case the tilt stays the scan's.
    if (f.alongMm.x != 0)
        statistics[2] = FormatTilt(f.alongMm.y / f.alongMm.x);
    return statistics;
}

} // namespace

std::vector<FileReport> noteReports(const FileReport& report)
{
    if (report.pageNotes.size() <= 1)
        return {report};
    std::vector<FileReport> notes;
    for (std::size_t k = 0; k < report.pageNotes.size(); ++k) {
        // Each copy keeps the whole pageNotes list and the error, so oneOfSeveral holds for it;
        // notes are numbered from 1.
        FileReport note = report;
        note.refined = report.pageNotes[k];
        note.note = static_cast<int>(k) + 1;
        notes.push_back(std::move(note));
    }
    return notes;
}

void analyzeImage(Image& source, const AnalysisSettings& settings, FileReport& report)
{
    try {
        AnalisysResult result{};
        // Statistics are gathered only in display mode; otherwise the engine receives null.
        StatisticsList* statistics = settings.display ? &report.statistics : nullptr;
        if (settings.refine) {
            RefinedPage page;
            AnalyzeNotesRefined(source, settings.display, statistics, result, page, settings.opinion);
            // leadingReading reads the page before its notes are moved out; swapping these two
            // steps would leave it reading moved-from notes.
            report.refined = leadingReading(page);
            // note stays 0 when the page holds no note, and the JSON writer prints that as null.
            report.note = page.notes.empty() ? 0 : 1;
            report.pageNotes = std::move(page.notes);
        } else {
            AnalyzeNote(source, settings.display, statistics, result);
        }
        report.result = result;
    } catch (const std::exception& e) {
        report.error = std::string("analysis failed: ") + e.what();
    }
}

std::optional<long long> elapsedMilliseconds(std::string_view elapsed)
{
    // "SS,mmm сек": two or more digits of seconds, a comma, three of
    // milliseconds.
    const std::size_t comma = elapsed.find(',');
    // Needs at least one digit before the comma and three after it. For example, 12,345 followed
    // by its unit gives the comma at 2, then 12 seconds and 345 ms, which is 12345. Text after the
    // third millisecond digit is ignored, while 1,5 s fails because its three characters are not
    // all digits.
    if (comma == std::string_view::npos || comma == 0 || elapsed.size() < comma + 4)
        return std::nullopt;
    long long seconds = 0;
    long long milliseconds = 0;
    const auto parse = [](std::string_view digits, long long& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc{} && end == digits.data() + digits.size();
    };
    if (!parse(elapsed.substr(0, comma), seconds) || !parse(elapsed.substr(comma + 1, 3), milliseconds))
        return std::nullopt;
    return seconds * 1000 + milliseconds;
}

std::optional<std::string> resolutionWarning(const AnalisysResult& result)
{
    const std::int32_t dpi = result.Resolution;
    // A zero or negative resolution gives no warning, and neither does one inside the supported
    // range, bounds included.
    if (dpi <= 0 || (dpi >= LowestSupportedResolution && dpi <= HighestSupportedResolution))
        return std::nullopt;
    return "the scan's resolution of about " + std::to_string(dpi) + " dpi is outside "
        + std::to_string(LowestSupportedResolution) + "-" + std::to_string(HighestSupportedResolution)
        + " dpi: the reading may be wrong";
}

void writePlainReport(std::ostream& out, const FileReport& report)
{
    // Without a result nothing is printed here; the error goes out through printFileReport.
    if (!report.result)
        return;
    const AnalisysResult r = noteResult(report);
    out << report.file.string() << '\n';
    if (oneOfSeveral(report))
        out << "  note " << report.note << " of " << report.pageNotes.size() << '\n';
    if (report.refined && report.refined->cut)
        out << "  cut:          the note runs off the scan; not read\n";
    out << "  zone 1:       " << r.Zone1Number << '\n';
    out << "  zone 2:       " << r.Zone2Number << '\n';
    out << "  denomination: ";
    if (r.Denomination < 0)
        out << "not found\n";
    else
        out << r.Denomination << " roubles\n";
    out << "  upside down:  " << (r.UpsideDown != 0 ? "yes" : "no") << '\n';
    out << "  resolution:   " << r.Resolution << " dpi\n";
    if (const auto warning = resolutionWarning(r))
        out << "  warning:      " << *warning << '\n';
    if (report.refined)
        writePlainRefined(out, *report.refined);
    const StatisticsList statistics = noteStatistics(report);
    // Entries beyond the labels are not printed, and a shorter list prints only what it has.
    for (std::size_t i = 0; i < statistics.size() && i < StatisticsLabels.size(); ++i)
        out << "  " << StatisticsLabels[i] << statistics[i] << (i == 2 ? " degrees\n" : "\n");
    if (report.marked)
        out << "  marked image: " << report.marked->string() << '\n';
    // A blank line separates one report from the next.
    out << '\n';
}

// Writes members only, each after a comma except file, which always comes first; writeJsonReport
// supplies the braces.
void writeJsonMembers(std::ostream& out, const FileReport& report)
{
    out << "\"file\":" << jsonQuoted(report.file.string());
    // note and notes appear only for a refined reading; a page without notes has note 0, written
    // as null.
    if (report.result && report.refined)
        out << ",\"note\":" << (report.note > 0 ? jsonInteger(report.note) : std::string("null"))
            << ",\"notes\":" << jsonInteger(static_cast<long long>(report.pageNotes.size()));
    if (report.result) {
        const AnalisysResult r = noteResult(report);
        const StatisticsList statistics = noteStatistics(report);
        out << ",\"zone1\":" << jsonQuoted(r.Zone1Number) << ",\"zone2\":" << jsonQuoted(r.Zone2Number)
            << ",\"denomination\":" << jsonInteger(r.Denomination)
            << ",\"upside_down\":" << jsonInteger(r.UpsideDown) << ",\"resolution\":" << jsonInteger(r.Resolution);
        for (std::size_t i = 0; i < statistics.size() && i < StatisticsKeys.size(); ++i) {
            out << ",\"" << StatisticsKeys[i] << "\":" << jsonQuoted(statistics[i]);
            // elapsed_ms follows elapsed only when its text parses; otherwise only the text is
            // written.
            if (i == ElapsedEntry)
                if (const auto milliseconds = elapsedMilliseconds(statistics[i]))
                    out << ",\"elapsed_ms\":" << jsonInteger(*milliseconds);
        }
        if (const auto warning = resolutionWarning(r))
            out << ",\"warning\":" << jsonQuoted(*warning);
        if (report.refined)
            writeJsonRefined(out, *report.refined);
        if (report.refined && report.refined->cut)
            out << ",\"cut\":true";
    }
    // An error is written whatever else the object holds.
    if (!report.error.empty())
        out << ",\"error\":" << jsonQuoted(report.error);
}

void writeJsonReport(std::ostream& out, const FileReport& report)
{
    out << '{';
    writeJsonMembers(out, report);
    out << "}\n";
}

bool printFileReport(std::ostream& out, std::ostream& err, const FileReport& report, bool json)
{
    // A scan of several notes prints one block, or one JSON line, per note.
    for (const FileReport& note : noteReports(report)) {
        if (json)
            writeJsonReport(out, note);
        else
            writePlainReport(out, note);
    }
    // out is flushed before the error goes to err, so someone watching both streams on one
    // terminal sees the report before its error.
    out.flush();
    // Returns false only when the report holds an error, which is printed once per image rather
    // than once per note.
    if (report.error.empty())
        return true;
    err << "kvindo: " << report.file.string() << ": " << report.error << '\n';
    return false;
}

} // namespace kvindo::cli
