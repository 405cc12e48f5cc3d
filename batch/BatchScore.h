#pragma once

namespace kvindo {

// The three marks of one file's report rows: "Да" where the reading agrees
// with the file name, "Нет" otherwise.
struct FileMarks {
    bool zone1 = false;
    bool zone2 = false;
    bool denomination = false;
};

// The totals of a run.
struct BatchCounts {
    int files = 0;          // "Всего банкнот"
    int zone1Or2 = 0;       // right in zone 1 and/or zone 2, once per file
    int zone1 = 0;
    int zone2 = 0;
    int denomination = 0;

    // Counts one file with its ScoreFileName flags (0 in renaming mode and
    // for a file that could not be read) and returns its marks.
    FileMarks add(int flags) noexcept;

    friend bool operator==(const BatchCounts&, const BatchCounts&) = default;
};

} // namespace kvindo
