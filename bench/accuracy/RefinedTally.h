#pragma once

#include "bench/accuracy/AccuracyRun.h"

#include <functional>
#include <string>
#include <vector>

namespace kvindo::accuracy {

// Right readings of one refined reading over the fronts of a group.
struct ReadingCounts {
    int zone1 = 0;
    int zone2 = 0;
    int serial = 0;
    int sureWrong = 0;
    int starred = 0;
    int consulted = 0;
    int changed = 0;
    int series = 0;             // the series letters right
    int wholeSerial = 0;        // the series and the digits right
    int seriesSureWrong = 0;    // a letter given (not '*') and wrong
    int seriesStarred = 0;      // a letter given as '*'

    void add(const RefinedReading& r, const std::string& truth, const std::string& truthSeries);
};

// What the refined readings of a group of notes came to: per front its
// zones, serial, face value and orientation, per back whether it was given
// a serial, and per scan of several notes whether the reading found as many
// notes as it holds.
struct RefinedTally {
    int fronts = 0;
    int singleFronts = 0;       // fronts alone on their scan, whose file name the faithful readings are scored by
    int backs = 0;
    int backsWithSerial = 0;
    int faithful1 = 0;
    int faithful2 = 0;
    int faceValue = 0;          // fronts whose mark read as their face value
    int orientation = 0;        // fronts read the right way up
    int scans = 0;              // the scans the group's notes lie on
    int countedScans = 0;       // of them, those of several notes, whose notes were counted
    int allFound = 0;           // of those, where as many notes were found as the scan holds
    int invented = 0;           // notes found beyond those the scans hold
    ReadingCounts matcher;
    ReadingCounts refined;

    void add(const NoteOutcome& o);
};

// A column of the tables: its header and its cell for a group.
struct Column {
    std::string header;
    std::function<std::string(const RefinedTally&)> cell;
};

// The columns of every table: the fronts, the faithful zones, the matcher's
// and (withOpinion) the second reader's zones and serial, the sure but
// wrong and the starred serials, the second reader's part, the backs given
// a serial.
[[nodiscard]] std::vector<Column> readingColumns(bool withOpinion);

// The columns of the table by notes per scan, after those: the scans, how
// many had all their notes found, the notes invented, and the fronts' face
// values and orientations right.
[[nodiscard]] std::vector<Column> noteCountColumns();

// count of of in per cent with one decimal, "-" of none.
[[nodiscard]] std::string percent(int count, int of);

} // namespace kvindo::accuracy
