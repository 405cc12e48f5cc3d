/*
 * Turns the outcomes of an accuracy run into Markdown. printRates keeps only the notes alone on
 * their scans and tallies right fields for all of them, then for fronts and backs, then for fronts
 * grouped by resolution, tilt, orientation, face value, digit 1, zone 2 pitch drift and storage.
 * After these it prints the failure classes, the misread digits and the scans whose replay
 * disagrees. printFailures lists each failed single note with what it read and what was expected.
 * Tally does the counting, rate formats each share, and printGrouped's std::map sets the row
 * order.
 */
#include "bench/accuracy/AccuracyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>

namespace kvindo::accuracy {
namespace {

// Counts of right fields over a group of scans.
struct Tally {
    // Each count is of notes added; eitherZone counts a note once even when both of its zones are
    // right.
    int scans = 0;
    int zone1 = 0;
    int zone2 = 0;
    int eitherZone = 0;
    int denomination = 0;
    int orientation = 0;
    int everything = 0;

    // Each bool adds 0 or 1. Orientation counts only when the analysis did not throw, and
    // everything needs all three fields, the orientation and no error.
    void add(const NoteOutcome& o)
    {
        ++scans;
        zone1 += o.zone1Right();
        zone2 += o.zone2Right();
        eitherZone += o.zone1Right() || o.zone2Right();
        denomination += o.denominationRight();
        orientation += o.error.empty() && o.orientationRight;
        everything += o.allRight();
    }
};

// Formats a share with one decimal and its count: 45 right of 60 gives "75.0 % (45)". No scans
// gives "-" rather than dividing by zero.
std::string rate(int right, int scans)
{
    if (scans == 0)
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %% (%d)", 100.0 * right / scans, right);
    return text;
}

void printHeader(std::ostream& out, const char* group)
{
    // Eight columns, the seven counts right-aligned; printRow must keep the same order.
    out << "| " << group << " | scans | zone 1 | zone 2 | zone 1 and/or 2 | face value | orientation | all fields |\n"
        << "|---|---:|---:|---:|---:|---:|---:|---:|\n";
}

void printRow(std::ostream& out, const std::string& label, const Tally& t)
{
    out << "| " << label << " | " << t.scans << " | " << rate(t.zone1, t.scans) << " | " << rate(t.zone2, t.scans)
        << " | " << rate(t.eitherZone, t.scans) << " | " << rate(t.denomination, t.scans) << " | "
        << rate(t.orientation, t.scans) << " | " << rate(t.everything, t.scans) << " |\n";
}

// A table of the fronts grouped by a key; keys sort as the map orders them,
// and the label is what follows the key's sort prefix.
template <typename Key>
void printGrouped(std::ostream& out, const char* title, const std::vector<NoteOutcome>& outcomes,
                  const std::function<Key(const NoteOutcome&)>& keyOf,
                  const std::function<std::string(const Key&)>& labelOf)
{
    // Only fronts are grouped, and groups come out in the map's key order, so the key functions
    // below choose keys that sort the rows as wanted.
    std::map<Key, Tally> groups;
    for (const auto& o : outcomes)
        if (o.row.front)
            groups[keyOf(o)].add(o);
    out << "\n**Fronts by " << title << "**\n\n";
    printHeader(out, title);
    for (const auto& [key, tally] : groups)
        printRow(out, labelOf(key), tally);
}

// Bands of 25 dpi over the supported 150 to 300, wider ones beyond.
int dpiBand(int dpi)
{
    // Below 150 is one band keyed 100, and above 300 two bands keyed 301 (to 400) and 401. Within
    // that range the steps are 25 dpi from 150, and 300 is folded into 275: 240 gives 150 +
    // 90/25*25 = 225, while 300 gives 300 and then 275.
    if (dpi < 150)
        return 100;
    if (dpi > 300)
        return dpi <= 400 ? 301 : 401;
    return std::min(275, 150 + (dpi - 150) / 25 * 25);
}

std::string dpiBandLabel(int band)
{
    // Upper bounds per band: 100 reads 100–149, 275 reads 275–300, 301 reads 301–400, 401 reads
    // 401–600, and any other b reads b to b+24, e.g. 225–249.
    const int high = band == 100 ? 149 : band == 275 ? 300 : band == 301 ? 400 : band == 401 ? 600 : band + 24;
    return std::to_string(band) + "–" + std::to_string(high) + " dpi";
}

int tiltBand(double tilt)
{
    // Goes by size alone, so -10 and 10 both fall in 5–15°, and 30 or more still falls in the last
    // band.
    const double a = std::abs(tilt);
    return a < 5 ? 0 : a < 15 ? 1 : 2;
}

const char* const tiltBandLabels[] = {"0–5°", "5–15°", "15–30°"};

std::string fieldsOf(const AnalisysResult& r)
{
    return r.Zone1Number + " / " + r.Zone2Number + " / " + std::to_string(r.Denomination) + " / "
        + (r.UpsideDown ? "upside down" : "upright");
}

std::string expectedOf(const notegen::ManifestRow& row)
{
    // A back is shown as expected to read this fixed text; a front is shown as its serial in both
    // zones, its face value and its orientation.
    if (!row.front)
        return "####### / ####### / -1 / upright";
    return row.serial + " / " + row.serial + " / " + std::to_string(row.denomination) + " / "
        + (row.upright ? "upright" : "upside down");
}

FailureStage stageOf(const NoteOutcome& o)
{
    if (!o.error.empty())
        return FailureStage::EngineError;
    return o.diagnosis ? o.diagnosis->stage : FailureStage::None;
}

// The notes alone on their scan: the faithful readings are of one note and
// scored by the file name, which names that note.
std::vector<NoteOutcome> alone(const std::vector<NoteOutcome>& outcomes)
{
    // Copies the notes whose manifest row says one note on the scan.
    std::vector<NoteOutcome> single;
    std::copy_if(outcomes.begin(), outcomes.end(), std::back_inserter(single),
                 [](const NoteOutcome& o) { return o.row.notes == 1; });
    return single;
}

} // namespace

void printRates(std::ostream& out, const std::vector<NoteOutcome>& allOutcomes)
{
    const std::vector<NoteOutcome> outcomes = alone(allOutcomes);
    if (outcomes.size() < allOutcomes.size())
        out << "The " << allOutcomes.size() - outcomes.size()
            << " notes on scans of several are left out of the faithful reading's rates; the refined reading's "
               "tables below count them.\n\n";
    if (outcomes.empty())
        return;
    Tally all;
    Tally fronts;
    Tally backs;
    for (const auto& o : outcomes) {
        all.add(o);
        (o.row.front ? fronts : backs).add(o);
    }
    out << "**Rates** (right readings as the batch scoring counts them; orientation against the manifest)\n\n";
    printHeader(out, "set");
    printRow(out, "all scans", all);
    printRow(out, "fronts", fronts);
    printRow(out, "backs", backs);

    // printGrouped<int> names Key outright, as it cannot be deduced from a lambda or a function.
    printGrouped<int>(out, "dpi", outcomes, [](const NoteOutcome& o) { return dpiBand(o.row.dpi); }, dpiBandLabel);
    printGrouped<int>(
        out, "tilt", outcomes, [](const NoteOutcome& o) { return tiltBand(o.row.tilt); },
        [](const int& band) { return std::string(tiltBandLabels[band]); });
    printGrouped<int>(
        out, "orientation", outcomes, [](const NoteOutcome& o) { return o.row.upright ? 0 : 1; },
        [](const int& k) { return std::string(k == 0 ? "upright" : "upside down"); });
    printGrouped<int>(
        out, "face value", outcomes, [](const NoteOutcome& o) { return o.row.denomination; },
        [](const int& v) { return std::to_string(v) + " roubles"; });
    // Zone 2 reads its digits in cells of one width; the narrow 1 is the
    // figure that shows it.
    printGrouped<int>(
        out, "digit 1 in the number", outcomes,
        [](const NoteOutcome& o) {
            const std::string& n = o.row.serial;
            // Gives 2 when the serial starts with 1, 1 when a 1 comes later and 0 when there is
            // none: 1234567 gives 2, 2314567 gives 1.
            return !n.empty() && n[0] == '1' ? 2 : n.find('1') != std::string::npos ? 1 : 0;
        },
        [](const int& k) {
            return std::string(k == 0 ? "no 1" : k == 1 ? "a 1, not first" : "first digit 1");
        });
    // Zone 2 places six cells at a pitch rounded to whole pixels; the
    // rounding adds up to this drift by the seventh digit (from the scan's
    // resolution, which the engine's scale matches within a fraction of a
    // per cent).
    printGrouped<int>(
        out, "zone 2 pitch drift at digit 7", outcomes,
        [](const NoteOutcome& o) {
            // The pitch in pixels at the row's dpi (25.4 mm to the inch), and six times its
            // rounding error. At 300 dpi, 32.03 px rounds to 32 for a drift of -0.19, band 2. At
            // 200 dpi, 21.35 px rounds to 21 for a drift of -2.13, band 0.
            const double pitch = 2.712 * o.row.dpi / 25.4;
            const double drift = 6 * (std::nearbyint(pitch) - pitch);
            // The drift is at most 3 px either way (six times half a pixel), so the five labels
            // cover every case.
            return drift <= -2 ? 0 : drift < -1 ? 1 : drift <= 1 ? 2 : drift < 2 ? 3 : 4;
        },
        [](const int& k) {
            const char* const labels[] = {"-3 to -2 px", "-2 to -1 px", "-1 to +1 px", "+1 to +2 px", "+2 to +3 px"};
            return std::string(labels[k]);
        });
    printGrouped<std::string>(
        out, "storage", outcomes, [](const NoteOutcome& o) { return o.storage; },
        [](const std::string& s) { return s; });

    // Failure classes: the stage each failed scan is put down to, and per
    // zone the step that failed in it.
    struct ClassCount {
        // scans counts notes put down to this stage. zone1 and zone2 count zone steps failing at
        // it, possibly on notes put down to an earlier stage, so a class can have zone counts with
        // no scans and no example.
        int scans = 0;
        int zone1 = 0;
        int zone2 = 0;
        std::string example;
    };
    std::map<FailureStage, ClassCount> classes;
    for (const auto& o : outcomes) {
        if (o.allRight())
            continue;
        ClassCount& c = classes[stageOf(o)];
        ++c.scans;
        if (c.example.empty())
            c.example = o.row.file;
        if (o.diagnosis) {
            if (o.diagnosis->zone1.stage != FailureStage::None)
                ++classes[o.diagnosis->zone1.stage].zone1;
            if (o.diagnosis->zone2.stage != FailureStage::None)
                ++classes[o.diagnosis->zone2.stage].zone2;
        }
    }
    out << "\n**Failure classes** (scans: the earliest failing stage of each failed scan; zone 1 / zone 2: the "
           "failing step of each misread zone)\n\n"
        << "| stage | scans | zone 1 | zone 2 | example |\n|---|---:|---:|---:|---|\n";
    for (const auto& [stage, c] : classes) {
        // A zone step can fail on a scan that is put down to an earlier
        // stage; its example is then the first such zone.
        std::string example = c.example;
        // Falls back to the first note that has a zone failing at this stage.
        if (example.empty())
            for (const auto& o : outcomes)
                if (o.diagnosis && (o.diagnosis->zone1.stage == stage || o.diagnosis->zone2.stage == stage)) {
                    example = o.row.file;
                    break;
                }
        out << "| " << stageName(stage) << " | " << c.scans << " | " << c.zone1 << " | " << c.zone2 << " | `"
            << example << "` |\n";
    }
    // Which digit reads as which in cells the scan placed right.
    for (int zoneNumber : {1, 2}) {
        // Counts pairs of expected and read digits, only over zones whose failing step is the
        // glyph scores. It compares position by position over the first seven, going no further
        // than either text runs.
        std::map<std::pair<char, char>, int> confusions;
        for (const auto& o : outcomes) {
            if (!o.diagnosis)
                continue;
            const ZoneTrace& z = zoneNumber == 1 ? o.diagnosis->zone1 : o.diagnosis->zone2;
            if (z.stage != FailureStage::GlyphScores)
                continue;
            for (std::size_t k = 0; k < 7 && k < z.text.size() && k < o.row.serial.size(); ++k)
                if (z.text[k] != o.row.serial[k])
                    ++confusions[{o.row.serial[k], z.text[k]}];
        }
        if (confusions.empty())
            continue;
        std::vector<std::pair<int, std::pair<char, char>>> byCount;
        for (const auto& [pair, n] : confusions)
            byCount.push_back({n, pair});
        std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        out << "\nMisread digits in zone " << zoneNumber << " (expected→read, glyph-score failures):";
        for (const auto& [n, pair] : byCount)
            out << " " << pair.first << "→" << pair.second << " ×" << n;
        out << "\n";
    }

    // A set, so each name counts once and the one shown is the alphabetically first.
    std::set<std::string> disagreements;
    for (const auto& o : outcomes)
        if (o.diagnosis && !o.diagnosis->traceAgrees)
            disagreements.insert(o.row.file);
    if (!disagreements.empty())
        out << "\nThe step-by-step replay differs from the engine's reading on " << disagreements.size()
            << " scans (" << *disagreements.begin() << ", ...): their classes are in doubt.\n";
}

void printFailures(std::ostream& out, const std::vector<NoteOutcome>& allOutcomes)
{
    // Lists only the single notes, as printRates does, and each of them not right in every
    // respect. A thrown analysis shows its error alone.
    const std::vector<NoteOutcome> outcomes = alone(allOutcomes);
    out << "\n**Failed scans** (read: zone 1 / zone 2 / face value / orientation)\n\n";
    for (const auto& o : outcomes) {
        if (o.allRight())
            continue;
        out << "- `" << o.row.file << "` (" << o.storage << ", tilt " << o.row.tilt << "°, font " << o.row.font
            << "): ";
        if (!o.error.empty()) {
            out << "the analysis failed: " << o.error << "\n";
            continue;
        }
        // Read and expected come in the same order, followed by the stage in bold and the
        // diagnosis summary when there is one.
        out << "read " << fieldsOf(o.result) << ", expected " << expectedOf(o.row) << ". **"
            << stageName(stageOf(o)) << "**";
        if (o.diagnosis)
            out << ": " << o.diagnosis->summary;
        out << "\n";
    }
}

} // namespace kvindo::accuracy
