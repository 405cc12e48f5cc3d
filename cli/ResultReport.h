#pragma once

#include "engine/AnalisysResult.h"
#include "engine/FieldOpinion.h"
#include "engine/RefinedReading.h"
#include "engine/Image.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kvindo::cli {

// What became of one image file.
struct FileReport {
    std::filesystem::path file;
    std::optional<AnalisysResult> result;        // set when the analysis ran to its end
    std::optional<RefinedReading> refined;       // with the result, when the refined reading was asked for: the note's
    std::vector<RefinedReading> pageNotes;       // every note the refined reading found on the scan, in reading order
    int note = 0;                                // the refined note's place among them, from 1; 0 without one
    StatisticsList statistics;                   // note size, elapsed time, tilt in display mode
    std::optional<std::filesystem::path> marked; // the marked image, once written
    std::string error;                           // why the file failed; empty when it did not
};

// How to analyse: in display mode (the statistics made and the image
// marked), and with the refined reading, consulting the second reader when
// there is one.
struct AnalysisSettings {
    bool display = false;
    bool refine = false;
    const FieldOpinion* opinion = nullptr;
};

// Runs the engine on the image as the settings say and puts the readings
// into the report; an engine failure becomes the report's error.
void analyzeImage(Image& source, const AnalysisSettings& settings, FileReport& report);

// The caution that goes with readings of a scan whose estimated resolution
// lies outside the supported range ("the scan's resolution of about 100 dpi
// is outside 150-300 dpi: the reading may be wrong"), with or without a
// face-value mark found: at low resolutions the mark is what gets lost.
// Nothing when the resolution is in range, or when no resolution was
// estimated (0 or less: nothing note-sized was measured).
[[nodiscard]] std::optional<std::string> resolutionWarning(const AnalisysResult& result);

// The engine's elapsed-time text ("00,046 сек") as a number of
// milliseconds (46); nothing for a text of another form.
[[nodiscard]] std::optional<long long> elapsedMilliseconds(std::string_view elapsed);

// The report of each note of the scan when the refined reading looked for
// notes (a copy of the file's with refined and note set): one for a scan
// of one note, none found or not read the refined way (as it is).
[[nodiscard]] std::vector<FileReport> noteReports(const FileReport& report);

// A readable block: the file name, then one indented line per value, with
// a "warning:" line after the resolution when there is one and the refined
// reading's lines when it was made. Nothing when there is no result (the
// error goes to the error stream).
void writePlainReport(std::ostream& out, const FileReport& report);

// The members of a file's JSON object, without the braces: file, then
// zone1, zone2, denomination, upside_down, resolution when there is a
// result, note_size, elapsed, elapsed_ms (the same time as a number of
// milliseconds) and tilt when the statistics were made,
// warning when there is one, serial, serial_confidence, zone1_refined and
// zone2_refined with the refined reading (null where it read no number)
// and faithful_error where the faithful reading gave up on a scan the
// refined one still read, and error when the file failed. Records that
// say more about a file (a batch run's) add their members after these.
void writeJsonMembers(std::ostream& out, const FileReport& report);

//
// With the refined reading, note (from 1; null when no note was found) and
// notes (how many were found) follow file. On a scan of several notes the
// note's own reading gives zone1, zone2 ("#######" where it read no
// number), denomination, upside_down, resolution, and its note_size and
// tilt in display mode; a note cut off by the scan's edge has "cut":true.
// One JSON object on one line with the members above.
void writeJsonReport(std::ostream& out, const FileReport& report);

// What analyze prints for one file: the JSON line (json) or the plain block
// on out for each of its notes (noteReports; a block headed "note k of n"
// on a scan of several notes), flushed, and the failure, if any, on err as "kvindo: FILE: reason".
// Returns false when the file failed.
bool printFileReport(std::ostream& out, std::ostream& err, const FileReport& report, bool json);

} // namespace kvindo::cli
