/*
 * Builds the status-line strings as UTF-8 std::string values. The three image lines share a size
 * prefix from imageSize and a time suffix from elapsedPart, while the progress texts append a name
 * or folder to a fixed prefix.
 */
#include "app/StatusTexts.h"

#include "engine/AnalyzeNote.h"

namespace kvindo::app {

std::string pixelDepthText(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Indexed1:
        return "1";
    case PixelFormat::Indexed4:
        return "4";
    case PixelFormat::Indexed8:
        return "8";
    case PixelFormat::Rgb555:
        return "15";
    case PixelFormat::Rgb565:
        return "16";
    case PixelFormat::Rgb24:
        return "24";
    case PixelFormat::Rgb32:
        return "32";
    }
    // Reached only for a format value that none of the cases above lists.
    return "??";
}

std::string fileInProgressStatus(std::string_view displayName)
{
    return "Обрабатывается файл " + std::string(displayName);
}

std::string folderInProgressStatus(std::string_view folder)
{
    std::string text = "Обрабатывается каталог " + std::string(folder);
    // The prefix means the text is never empty, so only the trailing slash needs checking. For
    // example, "/scans" gets a slash appended, while "/scans/" is left as it is.
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

std::string analysisTimeStatus(std::uint32_t startTicks, std::uint32_t endTicks)
{
    return "Время анализа: " + FormatElapsed(startTicks, endTicks, 2);
}

namespace {

std::string imageSize(int height, int width, std::string_view depthText)
{
    // Height comes before width, so an image 1000 high and 600 wide at 24 bits reads
    // "1000x600x24".
    return "Изображение: " + std::to_string(height) + "x" + std::to_string(width) + "x" + std::string(depthText);
}

std::string elapsedPart(std::string_view elapsed)
{
    return "  |  Время обработки: " + std::string(elapsed);
}

} // namespace

std::optional<std::string> imageStatusLine(int height, int width, std::string_view depthText,
                                           const StatisticsList& statistics)
{
    if (statistics.empty())
        return std::nullopt;
    // Indices past the end read as empty strings, so a list with one entry gives an empty tilt and
    // time instead of reading past its end.
    const auto entry = [&statistics](std::size_t i) { return i < statistics.size() ? statistics[i] : std::string(); };
    return imageSize(height, width, depthText) + "  |  Банкнота: " + entry(0) + "  |  Наклон: " + entry(2) + "°"
        + elapsedPart(entry(1));
}

std::string foundAnewStatusLine(int height, int width, std::string_view depthText, std::string_view why,
                                std::string_view elapsed)
{
    return imageSize(height, width, depthText) + "  |  Банкнота найдена заново: " + std::string(why)
        + elapsedPart(elapsed);
}

std::string severalNotesStatusLine(int height, int width, std::string_view depthText, std::size_t notes,
                                   std::string_view elapsed)
{
    return imageSize(height, width, depthText) + "  |  Купюр на скане: " + std::to_string(notes)
        + elapsedPart(elapsed);
}

} // namespace kvindo::app
