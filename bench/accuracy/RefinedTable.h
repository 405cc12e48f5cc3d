#pragma once

#include "bench/accuracy/AccuracyRun.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kvindo::accuracy {

// Prints the refined readings beside the faithful one, as Markdown: the
// added cost of each over the faithful analysis, then for the fronts the
// right zone 1, zone 2 and serial readings of the faithful analysis, of the
// refined reading with the matcher alone and with the second reader, how
// often a full serial is wrong, how often it holds a '*', how often the
// second reader was asked and changed the serial, and how many backs were
// given a serial; overall and by face, dpi band, tilt band, face value,
// canvas, backing and notes per scan (with, for scans of several notes, how
// often all were found, how many were invented, and the fronts' face values
// and orientations); for a worn set also by the wear on the fronts' number
// fields (a row each for a fold, a stain, a hair and dust crossing them,
// one for none of these, one for all worn notes). Then the refined
// reading's failure classes with an example each.
// Where the outcomes hold no reading with the second reader, its columns are
// left out and opinionMissing (why) is printed instead.
void printRefinedRates(std::ostream& out, const std::vector<NoteOutcome>& outcomes,
                       const std::string& opinionMissing);

} // namespace kvindo::accuracy
