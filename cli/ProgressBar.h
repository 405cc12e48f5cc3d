#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace kvindo::cli {

// A run's progress on a terminal, one line redrawn in place ("\r"):
//   [##########..........]  150/300  41.7 files/s  0:03 left
// counting files (a batch run) or another unit (a scan's KB). The rate
// counts from the bar's construction. Other output to the same terminal
// clears the bar first and draws it again after.
class ProgressBar {
public:
    explicit ProgressBar(std::ostream& out, std::string unit = "files")
        : m_out(out), m_unit(std::move(unit)), m_start(std::chrono::steady_clock::now())
    {
    }

    // Draws the line for `done` units of `total`.
    void show(int done, int total);

    // Erases the line, when it is drawn, and puts the cursor at its start.
    void clear();

    // The line's text (without "\r") after `seconds` of the run.
    [[nodiscard]] static std::string text(int done, int total, double seconds, std::string_view unit = "files");

private:
    std::ostream& m_out;
    std::string m_unit;
    std::chrono::steady_clock::time_point m_start;
    bool m_drawn = false;
};

} // namespace kvindo::cli
