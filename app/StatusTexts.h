#pragma once

#include "engine/AnalisysResult.h"
#include "engine/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvindo::app {

// The texts of the main window's status line. UTF-8, no widgets involved.

// The status line's text before any command ran.
inline constexpr std::string_view IdleStatus = "#####";

// The colour depth of a picture as the status line shows it: "1", "4", "8",
// "15", "16", "24" or "32".
[[nodiscard]] std::string pixelDepthText(PixelFormat format);

// "Обрабатывается файл " and the name the file list shows.
[[nodiscard]] std::string fileInProgressStatus(std::string_view displayName);

// "Обрабатывается каталог " and the folder's path, ending in "/".
[[nodiscard]] std::string folderInProgressStatus(std::string_view folder);

// "Время анализа: " and the run's time in the long form (minutes, seconds
// and milliseconds).
[[nodiscard]] std::string analysisTimeStatus(std::uint32_t startTicks, std::uint32_t endTicks);

// The line after an analysis: "Изображение: HxWxD  |  Банкнота: size  |
// Наклон: tilt°  |  Время обработки: time", with the height before the
// width and the tilt (statistics entry 2) before the time (entry 1).
// Nothing when the analysis left the list empty; an entry missing from a
// shorter list reads as empty.
[[nodiscard]] std::optional<std::string> imageStatusLine(int height, int width, std::string_view depthText,
                                                         const StatisticsList& statistics);

// The line after an analysis whose faithful stages gave up on the scan
// while the refined reading found the note anew: "Изображение: HxWxD  |
// Банкнота найдена заново: why the faithful stages gave up  |  Время
// обработки: time".
[[nodiscard]] std::string foundAnewStatusLine(int height, int width, std::string_view depthText,
                                              std::string_view why, std::string_view elapsed);

// The line after an analysis that found several notes on the scan, whose
// faithful size and tilt would stand for one of them at most:
// "Изображение: HxWxD  |  Купюр на скане: n  |  Время обработки: time".
[[nodiscard]] std::string severalNotesStatusLine(int height, int width, std::string_view depthText,
                                                 std::size_t notes, std::string_view elapsed);

} // namespace kvindo::app
