/*
 * Writes the refined-reading section of the Markdown report from the outcomes of every note.
 * printRefinedRates prints a cost line first, then a table for all scans, then one table per
 * grouping: face, dpi band, tilt band, face value, canvas, backing, wear, and notes per scan. It
 * ends with the failure classes and the counts of scans read anew. Each table row is a
 * RefinedTally filled by add() on the outcomes of that group. Each cell comes from a Column's
 * cell() on that tally, so every table shares the same columns, taken from readingColumns.
 */
#include "bench/accuracy/RefinedTable.h"

#include "bench/accuracy/RefinedFailure.h"
#include "bench/accuracy/RefinedTally.h"
#include "tools/notegen/WearKind.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace kvindo::accuracy {
namespace {

void printHeader(std::ostream& out, const std::string& group, const std::vector<Column>& columns)
{
    out << "| " << group << " |";
    for (const Column& c : columns)
        out << ' ' << c.header << " |";
    // Markdown separator row: the label column is left-aligned, and every number column is
    // right-aligned by "---:".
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
    // A std::map orders the rows by key: faces alphabetically, dpi and tilt bands by band index,
    // face values by amount, and canvas and backing by enum order.
    std::map<Key, RefinedTally> groups;
    for (const NoteOutcome& o : outcomes)
        groups[keyOf(o)].add(o);
    out << "\n**By " << title << "**\n\n";
    printHeader(out, title, columns);
    for (const auto& [key, tally] : groups)
        printRow(out, labelOf(key), tally, columns);
}

// The worn notes by what crosses their fronts' number fields: a row per
// kind of mark (a front may be in several), the fronts none of them
// crosses, and all the worn notes. Printed only where some note is worn.
void printByWear(std::ostream& out, const std::vector<NoteOutcome>& outcomes, const std::vector<Column>& columns)
{
    using notegen::WearKind;
    constexpr WearKind Marks[] = {WearKind::Fold, WearKind::Stain, WearKind::Hair, WearKind::Dust};
    const notegen::WearKinds marks{WearKind::Fold, WearKind::Stain, WearKind::Hair, WearKind::Dust};
    std::map<WearKind, RefinedTally> byMark;
    RefinedTally clear;
    RefinedTally all;
    for (const NoteOutcome& o : outcomes) {
        const notegen::WearRecord& wear = o.row.wear;
        // Written as !(level > 0) so a NaN level is skipped too, not only zero.
        if (!(wear.level > 0.0))
            continue;
        // The all-worn row counts backs as well, while the per-mark and clear rows are fronts
        // only.
        all.add(o);
        if (!o.row.front)
            continue;
        for (const WearKind mark : Marks)
            if (wear.onFields.contains(mark))
                byMark[mark].add(o);
        if (wear.onFields.common(marks).empty())
            clear.add(o);
    }
    // With no worn note the whole wear table is left out.
    if (all.fronts + all.backs == 0)
        return;
    out << "\n**By wear**\n\n";
    printHeader(out, "wear", columns);
    for (const WearKind mark : Marks)
        printRow(out, std::string(notegen::wearKindName(mark)) + " on a number field", byMark[mark], columns);
    printRow(out, "none of these on the number fields", clear, columns);
    printRow(out, "all worn notes", all, columns);
}

// Bands of 50 dpi over the supported 150 to 300; the rest below and above.
int wideDpiBand(int dpi) { return dpi < 150 ? 0 : dpi < 200 ? 1 : dpi < 250 ? 2 : dpi <= 300 ? 3 : 4; }
// Indexed by wideDpiBand's result, so the five labels must stay in band order. 300 dpi falls in
// band 3 and 301 in band 4.
const char* const DpiBandLabels[] = {"below 150 dpi", "150–199 dpi", "200–249 dpi", "250–300 dpi", "above 300 dpi"};

// Bands of 10 degrees of |tilt| up to the supported 30; the rest beyond.
int wideTiltBand(double tilt)
{
    const double a = std::abs(tilt);
    // The sign of the tilt is dropped, so -25° falls in band 2 with +25°. Exactly 30° is still
    // band 2, and 30.5° is band 3.
    return a < 10 ? 0 : a < 20 ? 1 : a <= 30 ? 2 : 3;
}
const char* const TiltBandLabels[] = {"0–10°", "10–20°", "20–30°", "beyond 30°"};

// The mean per scan: a scan of several notes shares its time among their
// outcomes.
double meanSeconds(const std::vector<NoteOutcome>& outcomes, const std::function<double(const NoteOutcome&)>& of)
{
    double sum = 0;
    int scans = 0;
    for (const NoteOutcome& o : outcomes) {
        sum += of(o);
        // Only the first note of each scan counts as a scan, while the seconds of every outcome
        // are summed. A three-note scan whose outcomes carry 0.02 s each and a one-note scan of
        // 0.05 s give (0.06 + 0.05) / 2 = 0.055 s. No scans gives 0.
        scans += o.row.note == 1;
    }
    return scans == 0 ? 0 : sum / scans;
}

void printCost(std::ostream& out, const std::vector<NoteOutcome>& outcomes, bool withOpinion)
{
    const double faithful = meanSeconds(outcomes, [](const NoteOutcome& o) { return o.faithfulSeconds; });
    const auto alone = [](const NoteOutcome& o) { return o.matcherAlone->seconds; };
    // Dereferences withOpinion, so it is used only when every outcome has it, as printRefinedRates
    // establishes.
    const auto withSecond = [](const NoteOutcome& o) { return o.withOpinion->seconds; };
    // The mean added over the faithful analysis, on every scan and on the
    // scans of fronts and of backs apart (the backs are looked for anew).
    const auto added = [&](auto seconds, std::optional<bool> front) {
        std::vector<NoteOutcome> some;
        for (const NoteOutcome& o : outcomes)
            if (!front || o.row.front == *front)
                some.push_back(o);
        const double base = meanSeconds(some, [](const NoteOutcome& o) { return o.faithfulSeconds; });
        // The filtered outcomes' refined mean minus their own faithful mean, in milliseconds. Both
        // come from the same subset, so fronts and backs are measured against their own baseline.
        return (meanSeconds(some, seconds) - base) * 1000;
    };
    const auto describe = [&](const char* name, auto seconds) {
        const double refined = meanSeconds(outcomes, seconds);
        char text[240];
        std::snprintf(text, sizeof text,
                      "%s %.1f ms, adding %.1f ms a scan (%.2f× the faithful; fronts %.1f ms, backs %.1f ms)", name,
                      refined * 1000, added(seconds, std::nullopt), faithful > 0 ? refined / faithful - 1 : 0.0,
                      added(seconds, true), added(seconds, false));
        return std::string(text);
    };
    char text[80];
    std::snprintf(text, sizeof text, "faithful analysis %.1f ms; ", faithful * 1000);
    out << "**Cost** (mean per scan, display off, on the run's worker threads; a refined analysis includes the "
           "faithful one): "
        << text << describe("refined, matcher alone", alone);
    if (withOpinion)
        out << "; " << describe("refined with the second reader", withSecond);
    out << ".\n";
}

void printFailureClasses(std::ostream& out, const std::vector<NoteOutcome>& outcomes, bool withOpinion)
{
    struct ClassCount {
        int notes = 0;
        std::string example;
    };
    std::map<RefinedFailure, ClassCount> classes;
    for (const NoteOutcome& o : outcomes) {
        // The classes come from the reading with the second reader when it exists for every
        // outcome; otherwise they come from the matcher alone.
        const RefinedReading& r = withOpinion ? o.withOpinion->reading : o.matcherAlone->reading;
        const RefinedFailure failure = refinedFailureOf(o.row, r);
        if (failure == RefinedFailure::None)
            continue;
        ClassCount& c = classes[failure];
        // Only the first note in a class sets the example; later ones just raise the count.
        if (c.notes++ == 0)
            c.example = "`" + o.row.file + "` (" + o.row.font + ", read " + (r.serial.empty() ? "none" : r.serial)
                + ")";
    }
    out << "\n**Refined failure classes** (" << (withOpinion ? "with the second reader" : "the matcher alone")
        << "; fronts not read as their number, backs given a serial)\n\n";
    if (classes.empty()) {
        out << "None.\n";
        return;
    }
    out << "| class | notes | example |\n|---|---:|---|\n";
    // Rows follow the RefinedFailure enum order, since the map is keyed by it.
    for (const auto& [failure, c] : classes)
        out << "| " << refinedFailureName(failure) << " | " << c.notes << " | " << c.example << " |\n";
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
        // Only the first note of a scan without an error is compared, since the faithful result
        // belongs to the scan as a whole.
        if (o.error.empty() && o.row.note == 1
            && (m.faithful.Zone1Number != o.result.Zone1Number || m.faithful.Zone2Number != o.result.Zone2Number
                || m.faithful.Denomination != o.result.Denomination || m.faithful.UpsideDown != o.result.UpsideDown))
            ++differ;
        gaveUp += o.row.note == 1 && !m.reading.faithfulError.empty();
        // Counted on every outcome, unlike gaveUp, so a scan of several notes can add more than
        // one here.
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
    // Starts false for no outcomes, so an empty run also prints the note about the missing second
    // reader and leaves its columns out.
    bool withOpinion = !outcomes.empty();
    for (const NoteOutcome& o : outcomes)
        withOpinion = withOpinion && o.withOpinion.has_value();
    out << "\n## The refined reading\n\n";
    if (!withOpinion)
        out << "No reading with the second reader: " << opinionMissing << ". Its columns are left out.\n\n";
    printCost(out, outcomes, withOpinion);
    out << "\nRates in per cent of the fronts (a zone or serial right: exactly the manifest's number; the faithful "
           "zones of the fronts alone on their scan, scored by its name); \"sure, wrong\": seven digits without '*' "
           "that are not the number; \"with *\": a serial holding a '*'.\n";
    const std::vector<Column> columns = readingColumns(withOpinion);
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
        out, "dpi", outcomes, columns, [](const NoteOutcome& o) { return wideDpiBand(o.row.dpi); },
        [](const int& band) { return std::string(DpiBandLabels[band]); });
    printGrouped<int>(
        out, "tilt", outcomes, columns, [](const NoteOutcome& o) { return wideTiltBand(o.row.tilt); },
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
    printByWear(out, outcomes, columns);
    // The note-count columns are added only to the notes-per-scan table; every other table keeps
    // the shared columns.
    std::vector<Column> byNotes = columns;
    for (Column& c : noteCountColumns())
        byNotes.push_back(std::move(c));
    printGrouped<int>(
        out, "notes per scan", outcomes, byNotes, [](const NoteOutcome& o) { return o.row.notes; },
        [](const int& notes) { return std::to_string(notes); });
    out << "\nOn scans of several notes each note is matched to the reading that lies where it lies (from a folder: the reading at its place in reading order); "
           "\"all notes found\": scans where the reading found as many notes as the scan holds; face value and "
           "orientation: of the fronts, by the refined reading's mark.\n";

    // Printed after the tables, using the same choice of reading as the cost and the columns.
    printFailureClasses(out, outcomes, withOpinion);
    printNotes(out, outcomes);
}

} // namespace kvindo::accuracy
