#pragma once

#include "bench/accuracy/NoteDiagnosis.h"
#include "engine/AnalisysResult.h"
#include "engine/FieldOpinion.h"
#include "engine/RefinedReading.h"
#include "tools/notegen/Manifest.h"
#include "tools/notegen/NotePlan.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace kvindo::accuracy {

// What to analyse and how.
struct RunOptions {
    // The notes to generate (in memory, with the generator's own truth of
    // where each note lies) when no folder is given.
    notegen::GeneratorOptions generator;
    // A folder with scans and their manifest.csv, read instead.
    std::filesystem::path folder;
    // Analysing threads; the engine may run on several at once.
    int workers = 2;
    // When given, the mark regions and zones of every failed scan are
    // written here as PNG files, named after the scan.
    std::filesystem::path dumpDir;
    // The second reader the refined reading consults (shared by the
    // workers); null: the refined reading is made with the matcher alone
    // only.
    const FieldOpinion* opinion = nullptr;
};

// One refined analysis of a scan (AnalyzeNoteRefined, display off) and how
// long it took, on a monotonic clock. On a scan of several notes, the
// reading of one of them: AnalyzeNotesRefined's at the note's place in
// reading order (none where it found fewer notes), its time shared evenly
// among the scan's notes.
struct TimedRefinedReading {
    RefinedReading reading;
    AnalisysResult faithful;   // the faithful readings it gave beside the refined one
    double seconds = 0;
    std::string error;         // it threw this (the reading then reads nothing)
    std::optional<std::size_t> notesFound; // on a scan of several notes, how many AnalyzeNotesRefined found
};

// One analysed note and how its readings score. The faithful readings are
// scored (flags, orientation, diagnosis) on scans of one note only, where
// the file name is the note's.
struct NoteOutcome {
    notegen::ManifestRow row;
    std::string storage;        // "24-bit", "8-bit gray", ...
    AnalisysResult result;
    int flags = 0;              // ScoreFileName's flags for the file name
    bool orientationRight = false;
    std::string error;          // the analysis threw this
    std::optional<NoteDiagnosis> diagnosis; // for failed scans
    double faithfulSeconds = 0; // AnalyzeNote, display off, on a monotonic clock; shared among a scan's notes
    // The refined reading with the engine's matcher alone, and with the
    // second reader when there is one.
    std::optional<TimedRefinedReading> matcherAlone;
    std::optional<TimedRefinedReading> withOpinion;

    [[nodiscard]] bool zone1Right() const noexcept;
    [[nodiscard]] bool zone2Right() const noexcept;
    [[nodiscard]] bool denominationRight() const noexcept;
    [[nodiscard]] bool allRight() const noexcept;
};

// Generates (or reads) every scan, analyses it with display mode off,
// scores it against its file name and its orientation against the
// manifest, and diagnoses each scan with a wrong field; then reads it the
// refined way with the matcher alone and, given a second reader, with it,
// timing each analysis. A scan of several notes is read the refined way
// with AnalyzeNotesRefined, each manifest row matched to the reading at its
// place in reading order. Needs the reference glyphs loaded and, when
// generating, a GuiSession on the calling thread. Outcomes come in manifest
// order, one per note. Progress lines go to progress.
[[nodiscard]] std::vector<NoteOutcome> runAccuracy(const RunOptions& options, std::ostream& progress);

} // namespace kvindo::accuracy
