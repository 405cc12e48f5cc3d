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

// The plain lines, aligned in columns: the file name (padded to the run's
// longest name, up to a limit), zone 1, zone 2, the face value and the three
// marks, or in renaming mode "-> NEWNAME" in their place; a file that failed
// ends in "failed", one that could not be renamed in "not renamed":
//   Note-300-1-1-1000-АБ4725318.bmp  4725318  4725318  1000  zone1 yes  zone2 yes  value yes
class PlainBatchLines {
public:
    PlainBatchLines(const std::vector<std::string>& names, bool renaming);

    void writeFile(std::ostream& out, const BatchFileResult& file) const;

    // A blank line, then "totals" and one indented line per count, the right
    // ones also as a share of the files; renamed: the files renamed, in
    // renaming mode.
    void writeTotals(std::ostream& out, const BatchCounts& counts, std::optional<int> renamed) const;

private:
    std::size_t m_nameWidth = 0;
    bool m_renaming = false;
};

// One JSON object on one line: the members of `kvindo analyze --json` (file
// is the scan's path in the folder; a file that failed has file and error
// only), then zone1_right, zone2_right, denomination_right and, when the
// file was renamed, renamed_to (the new path).
void writeJsonBatchFile(std::ostream& out, const std::filesystem::path& folder, const BatchFileResult& file);

// {"totals":{"files":..,"zone1_or_2":..,"zone1":..,"zone2":..,"denomination":..}}
// with "renamed" added in renaming mode.
void writeJsonBatchTotals(std::ostream& out, const BatchCounts& counts, std::optional<int> renamed);

// The error output's lines about a file: "kvindo: PATH: reason" when it
// could not be read or analysed, "kvindo: PATH: cannot rename to NEW:
// reason" when it could not be renamed. Nothing for a file that went well.
void writeBatchFileErrors(std::ostream& err, const std::filesystem::path& folder, const BatchFileResult& file);

// Why the file failed, without the "PATH: " that the loader's messages
// start with.
[[nodiscard]] std::string failureReason(const std::filesystem::path& folder, const BatchFileResult& file);

} // namespace kvindo::cli
