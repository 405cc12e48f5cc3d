/*
 * Counts how the refined readings of a group of notes came out and turns the counts into table
 * columns. RefinedTally::add takes one NoteOutcome at a time: it counts scans at their first note,
 * counts backs and whether they were given a serial, and for fronts passes the matcher-alone
 * reading and, when present, the reading with the second reader to two separate ReadingCounts.
 * readingColumns and noteCountColumns then pair headers with lambdas that read a finished tally,
 * mostly as percentages of the fronts through percent.
 */
#include "bench/accuracy/RefinedTally.h"

#include "bench/accuracy/RefinedFailure.h"
#include "engine/SeriesLetters.h"
#include "tools/notegen/GlyphFont.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace kvindo::accuracy {

void ReadingCounts::add(const RefinedReading& r, const std::string& truth, const std::string& truthSeries)
{
    // A series counts as right only when the whole string matches; wholeSerial also needs the
    // serial to match.
    series += r.series == truthSeries;
    wholeSerial += r.series == truthSeries && r.serial == truth;
    const std::vector<std::string_view> read = utf8Characters(r.series);
    const std::vector<std::string_view> right = utf8Characters(truthSeries);
    bool wrong = false;
    bool starredLetter = false;
    // Letters are compared per UTF-8 character; a '*' is never counted wrong, and a read letter
    // past the truth's length is. Read "A*" against "AB" is starred but not wrong; "AC" is wrong.
    for (std::size_t k = 0; k < read.size(); ++k) {
        starredLetter = starredLetter || read[k] == "*";
        wrong = wrong || (read[k] != "*" && (k >= right.size() || read[k] != right[k]));
    }
    // An empty read against a non-empty truth (or the reverse) gives the loop nothing to flag, so
    // it is caught here; a shorter non-empty read such as "A" against "AB" is not counted.
    seriesSureWrong += wrong || (read.empty() != right.empty());
    seriesStarred += starredLetter;
    zone1 += r.zone1.number == truth;
    zone2 += r.zone2.number == truth;
    serial += r.serial == truth;
    sureWrong += confidentlyWrong(r.serial, truth);
    starred += r.serial.find('*') != std::string::npos;
    consulted += r.opinionConsulted;
    changed += r.opinionChanged;
}

void RefinedTally::add(const NoteOutcome& o)
{
    // The final reading is the one with the second reader when it ran, else the matcher's;
    // matcherAlone must always be set.
    const TimedRefinedReading& last = o.withOpinion ? *o.withOpinion : *o.matcherAlone;
    // A scan is counted once, at its note 1; only scans whose notesFound is known feed allFound
    // and invented. Finding 4 notes on a 3-note scan adds 1 invented; finding 2 adds none.
    if (o.row.note == 1) {
        ++scans;
        if (last.notesFound) {
            const auto found = static_cast<int>(*last.notesFound);
            ++countedScans;
            allFound += found == o.row.notes;
            invented += std::max(0, found - o.row.notes);
        }
    }
    // Backs return here, so none of the front counts below include them.
    if (!o.row.front) {
        ++backs;
        backsWithSerial += !last.reading.serial.empty();
        return;
    }
    ++fronts;
    // The faithful zones are scored only for fronts alone on their scan, so their rates use
    // singleFronts rather than fronts.
    if (o.row.notes == 1) {
        ++singleFronts;
        faithful1 += o.zone1Right();
        faithful2 += o.zone2Right();
    }
    faceValue += last.reading.denomination == o.row.denomination;
    // Orientation is right only if the note was read as a front and its upside-down flag is the
    // opposite of the row's upright.
    orientation += last.reading.front && (last.reading.upsideDown != 0) == !o.row.upright;
    // The truth series is turned into UTF-8 to compare with the series strings of the readings.
    const std::string truthSeries = notegen::encodeUtf8(o.row.series);
    matcher.add(o.matcherAlone->reading, o.row.serial, truthSeries);
    if (o.withOpinion)
        refined.add(o.withOpinion->reading, o.row.serial, truthSeries);
}

// For example 3 of 8 gives "37.5"; an empty group gives "-" rather than dividing by zero.
std::string percent(int count, int of)
{
    if (of == 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * count / of);
    return text;
}

std::vector<Column> readingColumns(bool withOpinion)
{
    using T = const RefinedTally&;
    // Each column added only with the second reader follows its matcher counterpart, so the table
    // keeps the same order either way.
    std::vector<Column> columns = {
        {"fronts", [](T t) { return std::to_string(t.fronts); }},
        {"faithful z1", [](T t) { return percent(t.faithful1, t.singleFronts); }},
        {"faithful z2", [](T t) { return percent(t.faithful2, t.singleFronts); }},
        {"matcher z1", [](T t) { return percent(t.matcher.zone1, t.fronts); }},
        {"matcher z2", [](T t) { return percent(t.matcher.zone2, t.fronts); }},
        {"matcher serial", [](T t) { return percent(t.matcher.serial, t.fronts); }},
    };
    if (withOpinion) {
        columns.push_back({"refined z1", [](T t) { return percent(t.refined.zone1, t.fronts); }});
        columns.push_back({"refined z2", [](T t) { return percent(t.refined.zone2, t.fronts); }});
        columns.push_back({"refined serial", [](T t) { return percent(t.refined.serial, t.fronts); }});
    }
    columns.push_back({"sure, wrong (matcher)", [](T t) { return percent(t.matcher.sureWrong, t.fronts); }});
    if (withOpinion)
        columns.push_back({"sure, wrong (refined)", [](T t) { return percent(t.refined.sureWrong, t.fronts); }});
    columns.push_back({"with * (matcher)", [](T t) { return percent(t.matcher.starred, t.fronts); }});
    if (withOpinion) {
        columns.push_back({"with * (refined)", [](T t) { return percent(t.refined.starred, t.fronts); }});
        columns.push_back({"opinion asked", [](T t) { return percent(t.refined.consulted, t.fronts); }});
        columns.push_back({"opinion changed", [](T t) { return percent(t.refined.changed, t.fronts); }});
    }
    columns.push_back({"series (matcher)", [](T t) { return percent(t.matcher.series, t.fronts); }});
    columns.push_back({"whole serial (matcher)", [](T t) { return percent(t.matcher.wholeSerial, t.fronts); }});
    if (withOpinion) {
        columns.push_back({"series (refined)", [](T t) { return percent(t.refined.series, t.fronts); }});
        columns.push_back({"whole serial (refined)", [](T t) { return percent(t.refined.wholeSerial, t.fronts); }});
    }
    // The series columns read whichever counts belong to the final reading: the refined ones when
    // the second reader ran, else the matcher's.
    const ReadingCounts RefinedTally::*last = withOpinion ? &RefinedTally::refined : &RefinedTally::matcher;
    columns.push_back({"series sure, wrong", [last](T t) { return percent((t.*last).seriesSureWrong, t.fronts); }});
    columns.push_back({"series with *", [last](T t) { return percent((t.*last).seriesStarred, t.fronts); }});
    // Backs are shown as a raw count, "n of m", not as a percentage.
    columns.push_back({"backs given a serial", [](T t) {
                           return std::to_string(t.backsWithSerial) + " of " + std::to_string(t.backs);
                       }});
    return columns;
}

std::vector<Column> noteCountColumns()
{
    using T = const RefinedTally&;
    return {
        {"scans", [](T t) { return std::to_string(t.scans); }},
        {"all notes found",
         [](T t) {
             // With no scan of several notes counted, both note-count cells show "-".
             return t.countedScans == 0 ? std::string("-")
                                        : std::to_string(t.allFound) + " of " + std::to_string(t.countedScans);
         }},
        {"notes invented", [](T t) { return t.countedScans == 0 ? std::string("-") : std::to_string(t.invented); }},
        {"face value", [](T t) { return percent(t.faceValue, t.fronts); }},
        {"orientation", [](T t) { return percent(t.orientation, t.fronts); }},
    };
}

} // namespace kvindo::accuracy
