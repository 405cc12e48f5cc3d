#pragma once

#include "engine/AnalisysResult.h"
#include "engine/Image.h"
#include "engine/RefinedReading.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvindo::app {

class SecondReader;

// One scan analysed for the file or the scanner command, away from the
// window's thread, and what the window shows of it.
struct NoteAnalysis {
    // The scan, marked by the faithful stages where they read it (display
    // mode), or where the refined reading found several notes on it, gray
    // and unmarked; none when the file could not be read.
    std::optional<Image> scan;
    // Its size and colour depth before the analysis, as the status line
    // gives them.
    int height = 0;
    int width = 0;
    std::string depth;
    StatisticsList statistics;
    AnalisysResult result{};
    // With the refined reading on: every note read on the scan, in reading
    // order (none where no note was found), and the first of them, or the
    // reading of none.
    std::vector<RefinedReading> notes;
    std::optional<RefinedReading> refined;
    std::string elapsed;   // the analysis's time, as the status line gives it
    // Why the scan could not be read or analysed; empty when it was.
    std::string error;
};

// Analyses a scan in display mode: the faithful way (AnalyzeNote), or, with
// a reader, also every note on it the refined way with its opinion
// (AnalyzeNotesRefined). Never throws: a failure is given in error. A scan
// the faithful stages gave up on fails with their reason unless the refined
// reading found a front or several notes on it.
[[nodiscard]] NoteAnalysis analyseScan(Image scan, const SecondReader* refineWith);

// Reads the file and analyses it as analyseScan does; a file that cannot be
// read gives no scan and the loader's message.
[[nodiscard]] NoteAnalysis analyseFile(const std::filesystem::path& file, const SecondReader* refineWith);

// Whether the refined reading read the note where the faithful stages gave
// up on the scan: the note it found anew is all there is to show.
[[nodiscard]] bool foundOnlyAnew(const NoteAnalysis& analysis);

// Whether the refined reading found several notes on the scan.
[[nodiscard]] bool severalNotes(const NoteAnalysis& analysis);

// The status line after an analysis: imageStatusLine, for a note found only
// anew foundAnewStatusLine, for several notes severalNotesStatusLine.
// Nothing when there is nothing to tell.
[[nodiscard]] std::optional<std::string> analysisStatusLine(const NoteAnalysis& analysis);

} // namespace kvindo::app
