#include "bench/accuracy/RefinedTable.h"

#include "bench/accuracy/RefinedFailure.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>

namespace kvindo::accuracy {
namespace {

// Right readings of one refined reading over the fronts of a group.
struct ReadingCounts {
    int zone1 = 0;
    int zone2 = 0;
    int serial = 0;
    int sureWrong = 0;
    int starred = 0;
    int consulted = 0;
    int changed = 0;

    void add(const RefinedReading& r, const std::string& truth)
    {
        zone1 += r.zone1.number == truth;
        zone2 += r.zone2.number == truth;
        serial += r.serial == truth;
        sureWrong += confidentlyWrong(r.serial, truth);
        starred += r.serial.find('*') != std::string::npos;
        consulted += r.opinionConsulted;
        changed += r.opinionChanged;
    }
};

struct RefinedTally {
    int fronts = 0;
    int backs = 0;
    int backsWithSerial = 0;
    int faithful1 = 0;
    int faithful2 = 0;
    ReadingCounts matcher;
    ReadingCounts refined;

    void add(const NoteOutcome& o)
    {
        if (!o.row.front) {
            ++backs;
            const TimedRefinedReading& r = o.withOpinion ? *o.withOpinion : *o.matcherAlone;
            backsWithSerial += !r.reading.serial.empty();
            return;
        }
        ++fronts;
        faithful1 += o.zone1Right();
        faithful2 += o.zone2Right();
        matcher.add(o.matcherAlone->reading, o.row.serial);
        if (o.withOpinion)
            refined.add(o.withOpinion->reading, o.row.serial);
    }
};

std::string percent(int count, int of)
{
    if (of == 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * count / of);
    return text;
}

// A column of the tables: its header and its cell for a group.
struct Column {
    std::string header;
    std::function<std::string(const RefinedTally&)> cell;
};

std::vector<Column> columnsOf(bool withOpinion)
{
    using T = const RefinedTally&;
    std::vector<Column> columns = {
        {"fronts", [](T t) { return std::to_string(t.fronts); }},
        {"faithful z1", [](T t) { return percent(t.faithful1, t.fronts); }},
        {"faithful z2", [](T t) { return percent(t.faithful2, t.fronts); }},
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
    columns.push_back({"backs given a serial", [](T t) {
                           return std::to_string(t.backsWithSerial) + " of " + std::to_string(t.backs);
                       }});
    return columns;
}

void printHeader(std::ostream& out, const std::string& group, const std::vector<Column>& columns)
{
    out << "| " << group << " |";
    for (const Column& c : columns)
        out << ' ' << c.header << " |";
    out << "\n|---|";
    for (std::size_t k = 0; k < columns.size(); ++k)
        out << "---:|";
    out << '\n';
}

void printRow(std::ostream& out, const std::string& label, const RefinedTally& tally,
              const std::vector<Column>& columns)
{
    out << "| " << label << " |";
    for (const Column& c : columns)
        out << ' ' << c.cell(tally) << " |";
    out << '\n';
}

template <typename Key>
void printGrouped(std::ostream& out, const std::string& title, const std::vector<NoteOutcome>& outcomes,
                  const std::vector<Column>& columns, const std::function<Key(const NoteOutcome&)>& keyOf,
                  const std::function<std::string(const Key&)>& labelOf)
{
    std::map<Key, RefinedTally> groups;
    for (const NoteOutcome& o : outcomes)
        groups[keyOf(o)].add(o);
    out << "\n**By " << title << "**\n\n";
    printHeader(out, title, columns);
    for (const auto& [key, tally] : groups)
        printRow(out, labelOf(key), tally, columns);
}

// Bands of 50 dpi over the supported 150 to 300; the rest below and above.
int dpiBand(int dpi) { return dpi < 150 ? 0 : dpi < 200 ? 1 : dpi < 250 ? 2 : dpi <= 300 ? 3 : 4; }
const char* const DpiBandLabels[] = {"below 150 dpi", "150–199 dpi", "200–249 dpi", "250–300 dpi", "above 300 dpi"};

// Bands of 10 degrees of |tilt| up to the supported 30; the rest beyond.
int tiltBand(double tilt)
{
    const double a = std::abs(tilt);
    return a < 10 ? 0 : a < 20 ? 1 : a <= 30 ? 2 : 3;
}
const char* const TiltBandLabels[] = {"0–10°", "10–20°", "20–30°", "beyond 30°"};

double meanSeconds(const std::vector<NoteOutcome>& outcomes, const std::function<double(const NoteOutcome&)>& of)
{
    double sum = 0;
    for (const NoteOutcome& o : outcomes)
        sum += of(o);
    return outcomes.empty() ? 0 : sum / static_cast<double>(outcomes.size());
}

void printCost(std::ostream& out, const std::vector<NoteOutcome>& outcomes, bool withOpinion)
{
    const double faithful = meanSeconds(outcomes, [](const NoteOutcome& o) { return o.faithfulSeconds; });
    const double matcher = meanSeconds(outcomes, [](const NoteOutcome& o) { return o.matcherAlone->seconds; });
    char text[160];
    std::snprintf(text, sizeof text, "faithful analysis %.1f ms; refined, matcher alone %.1f ms (adds %.2f× the faithful)",
                  faithful * 1000, matcher * 1000, faithful > 0 ? matcher / faithful - 1 : 0.0);
    out << "**Cost** (mean per scan, display off, on the run's worker threads; a refined analysis includes the "
           "faithful one): "
        << text;
    if (withOpinion) {
        const double refined = meanSeconds(outcomes, [](const NoteOutcome& o) { return o.withOpinion->seconds; });
        std::snprintf(text, sizeof text, "; refined with the second reader %.1f ms (adds %.2f×)", refined * 1000,
                      faithful > 0 ? refined / faithful - 1 : 0.0);
        out << text;
    }
    out << ".\n";
}

void printFailureClasses(std::ostream& out, const std::vector<NoteOutcome>& outcomes, bool withOpinion)
{
    struct ClassCount {
        int scans = 0;
        std::string example;
    };
    std::map<RefinedFailure, ClassCount> classes;
    for (const NoteOutcome& o : outcomes) {
        const RefinedReading& r = withOpinion ? o.withOpinion->reading : o.matcherAlone->reading;
        const RefinedFailure failure = refinedFailureOf(o.row, r);
        if (failure == RefinedFailure::None)
            continue;
        ClassCount& c = classes[failure];
        if (c.scans++ == 0)
            c.example = "`" + o.row.file + "` (" + o.row.font + ", read " + (r.serial.empty() ? "none" : r.serial)
                + ")";
    }
    out << "\n**Refined failure classes** (" << (withOpinion ? "with the second reader" : "the matcher alone")
        << "; fronts not read as their number, backs given a serial)\n\n";
    if (classes.empty()) {
        out << "None.\n";
        return;
    }
    out << "| class | scans | example |\n|---|---:|---|\n";
    for (const auto& [failure, c] : classes)
        out << "| " << refinedFailureName(failure) << " | " << c.scans << " | " << c.example << " |\n";
}

// Scans where the refined analysis's own faithful readings are not
// AnalyzeNote's (they should always be), where the faithful stages gave up
// and where the refined reading found the note anew.
void printNotes(std::ostream& out, const std::vector<NoteOutcome>& outcomes)
{
    int differ = 0;
    int gaveUp = 0;
    int relocated = 0;
    int relocatedRight = 0;
    for (const NoteOutcome& o : outcomes) {
        const TimedRefinedReading& m = *o.matcherAlone;
        if (o.error.empty()
            && (m.faithful.Zone1Number != o.result.Zone1Number || m.faithful.Zone2Number != o.result.Zone2Number
                || m.faithful.Denomination != o.result.Denomination || m.faithful.UpsideDown != o.result.UpsideDown))
            ++differ;
        gaveUp += !m.reading.faithfulError.empty();
        relocated += m.reading.relocated;
        relocatedRight += m.reading.relocated && refinedFailureOf(o.row, m.reading) == RefinedFailure::None;
    }
    out << "\nThe faithful stages gave up on " << gaveUp << " scans; the refined reading (matcher alone) found the "
        << "note anew on " << relocated << " scans, " << relocatedRight
        << " of them read right (a front's number, no serial on a back).\n";
    if (differ > 0)
        out << "The faithful readings inside the refined analysis differ from AnalyzeNote's on " << differ
            << " scans.\n";
}

} // namespace

void printRefinedRates(std::ostream& out, const std::vector<NoteOutcome>& outcomes, const std::string& opinionMissing)
{
    bool withOpinion = !outcomes.empty();
    for (const NoteOutcome& o : outcomes)
        withOpinion = withOpinion && o.withOpinion.has_value();
    out << "\n## The refined reading\n\n";
    if (!withOpinion)
        out << "No reading with the second reader: " << opinionMissing << ". Its columns are left out.\n\n";
    printCost(out, outcomes, withOpinion);
    out << "\nRates in per cent of the fronts (a zone or serial right: exactly the name's number); \"sure, wrong\": "
           "seven digits without '*' that are not the number; \"with *\": a serial holding a '*'.\n";
    const std::vector<Column> columns = columnsOf(withOpinion);
    RefinedTally all;
    for (const NoteOutcome& o : outcomes)
        all.add(o);
    out << '\n';
    printHeader(out, "set", columns);
    printRow(out, "all scans", all, columns);

    printGrouped<std::string>(
        out, "face", outcomes, columns, [](const NoteOutcome& o) { return o.row.font; },
        [](const std::string& face) { return face; });
    printGrouped<int>(
        out, "dpi", outcomes, columns, [](const NoteOutcome& o) { return dpiBand(o.row.dpi); },
        [](const int& band) { return std::string(DpiBandLabels[band]); });
    printGrouped<int>(
        out, "tilt", outcomes, columns, [](const NoteOutcome& o) { return tiltBand(o.row.tilt); },
        [](const int& band) { return std::string(TiltBandLabels[band]); });
    printGrouped<int>(
        out, "face value", outcomes, columns, [](const NoteOutcome& o) { return o.row.denomination; },
        [](const int& value) { return std::to_string(value) + " roubles"; });
    printGrouped<notegen::Canvas>(
        out, "canvas", outcomes, columns, [](const NoteOutcome& o) { return o.row.canvas; },
        [](const notegen::Canvas& canvas) { return std::string(notegen::canvasName(canvas)); });
    printGrouped<notegen::Background>(
        out, "backing", outcomes, columns, [](const NoteOutcome& o) { return o.row.background; },
        [](const notegen::Background& background) { return std::string(notegen::backgroundName(background)); });

    printFailureClasses(out, outcomes, withOpinion);
    printNotes(out, outcomes);
}

} // namespace kvindo::accuracy
