#pragma once

namespace kvindo {

// The three marks of one file's report rows: "Да" where the reading agrees
// with the file name, "Нет" otherwise; and, in runs that read serials the
// refined way, whether the refined serial agrees (no page shows it).
struct FileMarks {
    bool zone1 = false;
    bool zone2 = false;
    bool denomination = false;
    bool serial = false;
    bool series = false;
};

// The totals of a run.
struct BatchCounts {
    int files = 0;          // "Всего банкнот"
    int zone1Or2 = 0;       // right in zone 1 and/or zone 2, once per file
    int zone1 = 0;
    int zone2 = 0;
    int denomination = 0;
    int serial = 0;         // right refined serials, in runs that read them
    int series = 0;         // right refined series letters, in runs that read them
    int notScored = 0;      // files not scored: names outside the template, in runs that leave them unscored, and scans of several notes
    int notes = 0;          // notes found on the scans, in runs that look for them
    int severalNotes = 0;   // files whose scans hold several notes

    // Counts one file with its ScoreFileName flags (0 in renaming mode and
    // for a file that could not be read) and whether its refined serial and
    // series agree with its name (false where none was read or scored), and
    // returns its marks.
    FileMarks add(int flags, bool serialRight = false, bool seriesRight = false) noexcept;

    // Counts one file that was not scored: its name is outside the template.
    FileMarks addNotScored() noexcept;

    // The files the right counts are shares of: those scored.
    [[nodiscard]] int scored() const noexcept { return files - notScored; }

    friend bool operator==(const BatchCounts&, const BatchCounts&) = default;
};

} // namespace kvindo
