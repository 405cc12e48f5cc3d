#pragma once

#include "bench/accuracy/AccuracyRun.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kvindo::accuracy {

// Prints the rates as Markdown: overall (all scans, fronts, backs), then for
// the fronts by dpi band, tilt band (|tilt| 0-5, 5-15, 15-30 degrees),
// orientation, face value and storage; then the failure classes with the
// number of scans in each and one example file.
void printRates(std::ostream& out, const std::vector<NoteOutcome>& outcomes);

// One line per failed scan: what was read against what the name and the
// manifest say, the stage the failure is put down to and its findings.
void printFailures(std::ostream& out, const std::vector<NoteOutcome>& outcomes);

} // namespace kvindo::accuracy
