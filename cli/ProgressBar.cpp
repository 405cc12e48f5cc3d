/*
 * show measures the time since construction, erases the terminal line and writes the line that
 * text builds; clear erases only a line that show drew, so a second call does nothing.
 */
#include "cli/ProgressBar.h"

#include <cmath>
#include <cstdio>

namespace kvindo::cli {

namespace {

constexpr int BarWidth = 20;
// Back to the start of the line and erase it (ANSI "erase in line").
constexpr const char* EraseLine = "\r\033[K";

std::string minutesAndSeconds(double seconds)
{
    // Rounded to whole seconds: 3725 gives 1:02:05, 125 gives 2:05.
    const long long whole = std::llround(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

} // namespace

void ProgressBar::show(int done, int total)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
    m_out << EraseLine << text(done, total, elapsed.count(), m_unit) << std::flush;
    m_drawn = true;
}

void ProgressBar::clear()
{
    if (!m_drawn)
        return;
    m_out << EraseLine << std::flush;
    m_drawn = false;
}

std::string ProgressBar::text(int done, int total, double seconds, std::string_view unit)
{
    // Widened so that BarWidth times done cannot overflow int; 150 of 300 fills 10 cells, and a
    // total of zero shows a full bar.
    const int filled = total > 0 ? static_cast<int>(static_cast<long long>(BarWidth) * done / total) : BarWidth;
    std::string line(1, '[');
    line.append(filled, '#').append(BarWidth - filled, '.').append("]  ");
    line += std::to_string(done);
    line += '/';
    line += std::to_string(total);
    // Without progress or elapsed time there is no rate to divide by. With 150 of 300 after 3.6 s
    // the rate is 41.7 per second and 3.6 s remain, shown as 0:04.
    if (done == 0 || seconds <= 0)
        return line;
    const double rate = done / seconds;
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "  %.1f ", rate);
    line += rateText;
    line += unit;
    line += "/s";
    line += "  " + minutesAndSeconds((total - done) / rate) + " left";
    return line;
}

} // namespace kvindo::cli
