#pragma once

#include "bench/accuracy/AccuracyRun.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kvindo::accuracy {

// Prints the rates of the notes alone on their scan as Markdown (the notes
// on scans of several are counted in the refined tables only): overall (all
// scans, fronts, backs), then for the fronts by dpi band, tilt band (|tilt|
// 0-5, 5-15, 15-30 degrees), orientation, face value and storage; then the
// failure classes with the number of scans in each and one example file.
void printRates(std::ostream& out, const std::vector<NoteOutcome>& outcomes);

// One line per failed scan of one note: what was read against what the
// name and the manifest say, the stage the failure is put down to and its
// findings.
void printFailures(std::ostream& out, const std::vector<NoteOutcome>& outcomes);

} // namespace kvindo::accuracy
