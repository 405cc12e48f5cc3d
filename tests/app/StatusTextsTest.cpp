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
    const StatisticsList statistics{"768x1772", "00,046 сек", "9,99"};
    EXPECT_EQ(imageStatusLine(1126, 2098, "24", statistics),
              "Изображение: 1126x2098x24  |  Банкнота: 768x1772  |  Наклон: 9,99°  |  Время обработки: 00,046 сек");
}

TEST(StatusTexts, NoLineWithoutStatisticsAndNoReadPastAShortList)
{
    EXPECT_FALSE(imageStatusLine(10, 20, "8", {}).has_value());
    EXPECT_EQ(imageStatusLine(10, 20, "8", {"5x9"}),
              "Изображение: 10x20x8  |  Банкнота: 5x9  |  Наклон: °  |  Время обработки: ");
    EXPECT_EQ(fileInProgressStatus("a.BMP"), "Обрабатывается файл a.BMP");
}

} // namespace
} // namespace kvindo::app

namespace kvindo::app {
namespace {

TEST(StatusTexts, BatchLinesNameTheFolderWithItsSlashAndTheLongTime)
{
    EXPECT_EQ(folderInProgressStatus("/home/u/scans"), "Обрабатывается каталог /home/u/scans/");
    EXPECT_EQ(folderInProgressStatus("/"), "Обрабатывается каталог /");
    EXPECT_EQ(analysisTimeStatus(1000, 62345), "Время анализа: 01:01:345 (мин:сек:мсек)");
}

} // namespace
} // namespace kvindo::app
