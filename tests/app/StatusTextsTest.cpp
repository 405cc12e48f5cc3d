/*
 * Checks the status-bar texts: the depth number of each pixel format, and the image line built
 * from the statistics list. It also checks the line for an analysis of one or several notes, and
 * the folder and analysis-time lines.
 */
#include "app/NoteAnalysis.h"
#include "app/StatusTexts.h"

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

TEST(StatusTexts, DepthTextOfEveryPixelFormat)
{
    const std::pair<PixelFormat, const char*> cases[] = {
        {PixelFormat::Indexed1, "1"}, {PixelFormat::Indexed4, "4"}, {PixelFormat::Indexed8, "8"},
        {PixelFormat::Rgb555, "15"},  {PixelFormat::Rgb565, "16"},  {PixelFormat::Rgb24, "24"},
        {PixelFormat::Rgb32, "32"},
    };
    for (const auto& [format, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(pixelDepthText(format), text);
    }
}

TEST(StatusTexts, ImageLineHasHeightBeforeWidthAndTiltBeforeTime)
{
    // The list holds the note's size, the time, then the tilt, but the line shows the tilt before
    // the time.
    const StatisticsList statistics{"768x1772", "00,046 сек", "9,99"};
    EXPECT_EQ(imageStatusLine(1126, 2098, "24", statistics),
              "Изображение: 1126x2098x24  |  Банкнота: 768x1772  |  Наклон: 9,99°  |  Время обработки: 00,046 сек");
}

TEST(StatusTexts, NoLineWithoutStatisticsAndNoReadPastAShortList)
{
    EXPECT_FALSE(imageStatusLine(10, 20, "8", {}).has_value());
    // A one-item list still yields the whole line, with the tilt and time left empty.
    EXPECT_EQ(imageStatusLine(10, 20, "8", {"5x9"}),
              "Изображение: 10x20x8  |  Банкнота: 5x9  |  Наклон: °  |  Время обработки: ");
    EXPECT_EQ(fileInProgressStatus("a.BMP"), "Обрабатывается файл a.BMP");
}

} // namespace
} // namespace kvindo::app

namespace kvindo::app {
namespace {

// Several notes: their count in place of the one note's size and tilt,
// which the faithful stages measure for one note at most.
TEST(StatusTexts, AScanOfSeveralNotesCountsThemInPlaceOfOneNotesSizeAndTilt)
{
    NoteAnalysis analysis;
    analysis.height = 2500;
    analysis.width = 1800;
    analysis.depth = "24";
    analysis.statistics = {"2501x1800", "00,102 сек", "0,00"};
    analysis.elapsed = "00,463 сек";
    analysis.refined.emplace();
    analysis.notes.resize(3);
    // With three notes, the count replaces size and tilt, and the time shown comes from elapsed.
    EXPECT_EQ(analysisStatusLine(analysis),
              "Изображение: 2500x1800x24  |  Купюр на скане: 3  |  Время обработки: 00,463 сек");
    analysis.notes.resize(1);
    // With one note, the statistics give size, tilt and time, so elapsed is not shown.
    EXPECT_EQ(analysisStatusLine(analysis),
              "Изображение: 2500x1800x24  |  Банкнота: 2501x1800  |  Наклон: 0,00°  |  Время обработки: 00,102 сек");
}

TEST(StatusTexts, BatchLinesNameTheFolderWithItsSlashAndTheLongTime)
{
    EXPECT_EQ(folderInProgressStatus("/home/u/scans"), "Обрабатывается каталог /home/u/scans/");
    // The root already ends in a slash, so none is added.
    EXPECT_EQ(folderInProgressStatus("/"), "Обрабатывается каталог /");
    // The text matches 62345 − 1000 = 61345 ms, that is 1 min, 1 s and 345 ms.
    EXPECT_EQ(analysisTimeStatus(1000, 62345), "Время анализа: 01:01:345 (мин:сек:мсек)");
}

} // namespace
} // namespace kvindo::app
