#pragma once

#include "batch/BatchRun.h"
#include "batch/BatchScore.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kvindo::cli {

// What `kvindo batch` writes about each file of a run and about its totals.

// What a renaming run did with the names of the files it read.
struct RenameCounts {
    int renamed = 0;
    int alreadyNamed = 0; // had their new names already
    int unreadDigit = 0;  // kept their names: a digit was not read
    int severalNotes = 0; // kept their names: the scan holds several notes

    void add(const BatchFileResult& file) noexcept;
};

// The plain lines, aligned in columns: the file name (padded to the run's
// longest name, up to a limit), zone 1, zone 2, the face value and the three
// marks, or "not scored" for a name outside the template, or in renaming
// mode "-> NEWNAME" in their place ("already named" when the file had its
// new name, "not renamed: digit not read" when the new name would hold a
// '*'); a file that failed ends in "failed", one that could not be renamed
// in "not renamed":
//   Note-300-1-1-1000-АБ4725318.bmp  4725318  4725318  1000  zone1 yes  zone2 yes  value yes
// A file read the refined way shows its serial ("none" without one) first
// and, when scoring, whether it agrees with the name:
//   Note-300-1-1-1000-АБ4725318.bmp  serial 4725318 yes  4725318  4725318  1000  zone1 yes ...
// in renaming mode without the mark: "NAME  serial 4725318  4725318 ...  -> NEWNAME".
// A file whose faithful stages gave up while the refined reading read it
// ends in "faithful reading gave up" (its JSON record has faithful_error).
class PlainBatchLines {
public:
    // refined: the run reads serials the refined way, so the totals count
    // the right ones.
    PlainBatchLines(const std::vector<std::string>& names, bool renaming, bool refined = false);

    void writeFile(std::ostream& out, const BatchFileResult& file) const;

    // A blank line, then "totals" and one indented line per count: the
    // files, those not scored (when there are any), and the right ones (the
    // refined serials first) also as a share of the files scored; in
    // renaming mode, which scores nothing, what became of the names
    // (renames) in place of the right ones.
    void writeTotals(std::ostream& out, const BatchCounts& counts, const std::optional<RenameCounts>& renames) const;

private:
    std::size_t m_nameWidth = 0;
    bool m_renaming = false;
    bool m_refined = false;
};

// One JSON object on one line: the members of `kvindo analyze --json` (file
// is the scan's path in the folder; a file that failed has file and error
// only), with those of analyze --refine when the file was read the refined
// way, then zone1_right, zone2_right, denomination_right, serial_right
// (refined runs only), in scoring runs scored (false for a name outside the
// template), and in renaming runs, for a file that was read, rename
// ("renamed", "already_named", "unread_digit", "several_notes" or
// "failed") and, when the file was renamed, renamed_to (the new path). A
// scan of several notes reads as its first note (note 1 of notes) and adds
// note_serials, every note's serial in reading order (null where none).
void writeJsonBatchFile(std::ostream& out, const std::filesystem::path& folder, const BatchFileResult& file,
                        bool renaming);

// {"totals":{"files":..,"zone1_or_2":..,"zone1":..,"zone2":..,"denomination":..}}
// with "serial" (the right refined serials) added when the run reads them,
// "not_scored" in scoring mode, and "renamed", "already_named" and
// "unread_digit" in renaming mode.
void writeJsonBatchTotals(std::ostream& out, const BatchCounts& counts, const std::optional<RenameCounts>& renames,
                          bool refined = false);

// The error output's lines about a file: "kvindo: PATH: reason" when it
// could not be read or analysed, "kvindo: PATH: cannot rename to NEW:
// reason" when it could not be renamed. Nothing for a file that went well.
void writeBatchFileErrors(std::ostream& err, const std::filesystem::path& folder, const BatchFileResult& file);

// Why the file failed, without the "PATH: " that the loader's messages
// start with.
[[nodiscard]] std::string failureReason(const std::filesystem::path& folder, const BatchFileResult& file);

} // namespace kvindo::cli
