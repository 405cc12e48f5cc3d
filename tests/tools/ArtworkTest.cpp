// The artwork tool run into a temporary folder: the pictures' sizes and
// transparency, the background strip's encoding and colours, the help page's
// encoding and texts, and the committed copies in resources/app.
#include "tools/artwork/ArtworkTool.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace kvindo::artwork {
namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty array, which the
// later size and content checks then catch.
QByteArray bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Luminance of a pixel, 0 to 255.
int lightness(QRgb c) { return qGray(c); }

// Writes the artwork once for the whole suite and shares the folder among its tests, which only
// read files from it.
class ArtworkOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id in the folder name keeps parallel runs of the suite apart.
        s_folder = std::filesystem::temp_directory_path() / ("kvindo-artwork-test-" + std::to_string(::getpid()));
        // Clears anything left by an earlier run under the same name, so no stale file can pass
        // the checks.
        std::filesystem::remove_all(s_folder);
        writeArtwork(s_folder);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

    static std::filesystem::path file(std::string_view name) { return s_folder / name; }

    static QImage image(std::string_view name)
    {
        // Converting to ARGB32 lets every test read alpha and channels through pixel() the same
        // way, whatever format the file is stored in.
        return QImage(QString::fromStdString(file(name).string())).convertToFormat(QImage::Format_ARGB32);
    }

    static QString helpText()
    {
        // The help page is decoded as windows-1251, the encoding the tests below require of it.
        QStringDecoder decoder("windows-1251");
        return decoder.decode(bytesOf(file(HelpFile)));
    }

private:
    static inline std::filesystem::path s_folder;
};

TEST_F(ArtworkOutput, PicturesHaveTheirFormatAndSize)
{
    struct Case {
        std::string_view name;
        const char* format;
        int width;
        int height;
        bool alpha;
    };
    const Case cases[] = {
        {SplashFile, "jpeg", 628, 466, false},     {GrayBallFile, "png", 100, 25, true},
        {BlueBallFile, "png", 100, 25, true},      {IconFile, "png", 256, 256, true},
        {"kvindo-demo-16.png", "png", 16, 16, true}, {"kvindo-demo-128.png", "png", 128, 128, true},
        {BackgroundFile, "jpeg", 300, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        QImageReader reader(QString::fromStdString(file(c.name).string()));
        // reader.format() reflects the encoding detected in the file, so a file in the wrong
        // format fails here even when its size is right.
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(read.width(), c.width);
        EXPECT_EQ(read.height(), c.height);
        // hasAlphaChannel separates the PNGs, which must carry transparency, from the JPEGs, which
        // have none.
        EXPECT_EQ(read.hasAlphaChannel(), c.alpha);
    }
}

// Each of the four cells holds one ball: clear in the corners, solid in the
// middle.
TEST_F(ArtworkOutput, GlassBallsAreRoundOnATransparentGround)
{
    for (const std::string_view name : {GrayBallFile, BlueBallFile}) {
        const QImage strip = image(name);
        ASSERT_EQ(strip.size(), QSize(100, 25));
        // The strip is four 25-pixel cells side by side, so cell 2, for example, starts at x = 50.
        for (int cell = 0; cell < 4; ++cell) {
            SCOPED_TRACE(std::string(name) + " cell " + std::to_string(cell));
            const int left = cell * 25;
            for (const QPoint corner : {QPoint(0, 0), QPoint(24, 0), QPoint(0, 24), QPoint(24, 24), QPoint(1, 1), QPoint(23, 23)})
                EXPECT_EQ(qAlpha(strip.pixel(left + corner.x(), corner.y())), 0) << corner.x() << "," << corner.y();
            // The 13 x 13 square from 6 to 18 must be fully opaque; ASSERT stops at the first hole
            // instead of reporting up to 169 failures.
            for (int y = 6; y <= 18; ++y)
                for (int x = 6; x <= 18; ++x)
                    ASSERT_EQ(qAlpha(strip.pixel(left + x, y)), 255) << x << "," << y;
        }
    }
}

// The cells are up, disabled, down and hover: hover lighter than up, down
// darker, disabled paler and with less colour.
TEST_F(ArtworkOutput, GlassBallStatesComeInTheirOrder)
{
    for (const std::string_view name : {GrayBallFile, BlueBallFile}) {
        SCOPED_TRACE(std::string(name));
        const QImage strip = image(name);
        ASSERT_EQ(strip.size(), QSize(100, 25));
        double light[4] = {};
        double saturation[4] = {};
        // Sums over the 11 rows 8 to 18 and the 9 columns 8 to 16, 99 pixels per cell; ratios of
        // these sums equal ratios of the averages.
        for (int cell = 0; cell < 4; ++cell)
            for (int y = 8; y <= 18; ++y)
                for (int x = 8; x <= 16; ++x) {
                    const QRgb c = strip.pixel(cell * 25 + x, y);
                    light[cell] += lightness(c);
                    saturation[cell] += QColor(c).hsvSaturation();
                }
        // The enumerators follow the cells' left-to-right order, so light[Down] is cell 2.
        enum { Up, Disabled, Down, Hover };
        // Worked thresholds: with an up sum of 10000, hover must exceed 10500, down stay under
        // 9000 and disabled exceed 11000, while disabled saturation must stay under 60% of up's.
        EXPECT_GT(light[Hover], light[Up] * 1.05);
        EXPECT_LT(light[Down], light[Up] * 0.9);
        EXPECT_GT(light[Disabled], light[Up] * 1.1);
        EXPECT_LT(saturation[Disabled], saturation[Up] * 0.6);
    }
}

TEST_F(ArtworkOutput, IconIsOpaqueOnlyWithinItsShape)
{
    const QImage icon = image(IconFile);
    ASSERT_EQ(icon.size(), QSize(256, 256));
    // Only the four extreme corners are checked for transparency, and five points, the centre and
    // the quarter points, for opacity.
    for (const QPoint corner : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(128, 128), QPoint(64, 64), QPoint(192, 64), QPoint(64, 192), QPoint(192, 192)})
        EXPECT_EQ(qAlpha(icon.pixel(inside)), 255) << inside.x() << "," << inside.y();
}

// The splash is cut by about 16 pixels on each side when shown: that band
// stays dark, while the notes fill the middle.
TEST_F(ArtworkOutput, SplashKeepsItsContentAwayFromTheEdges)
{
    const QImage splash = image(SplashFile);
    ASSERT_EQ(splash.size(), QSize(628, 466));
    constexpr int Band = 16;
    int brightest = 0;
    // A pixel counts toward the band when it lies within 16 pixels of any edge.
    for (int y = 0; y < splash.height(); ++y)
        for (int x = 0; x < splash.width(); ++x)
            if (x < Band || y < Band || x >= splash.width() - Band || y >= splash.height() - Band)
                brightest = std::max(brightest, lightness(splash.pixel(x, y)));
    // A lightness of at most 40 out of 255 keeps the trimmed band dark.
    EXPECT_LE(brightest, 40);

    long long middle = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 100; x < 528; ++x)
            middle += lightness(splash.pixel(x, y));
    // The middle block is 100 rows by 428 columns, 42800 pixels, and its integer-divided average
    // must exceed 120.
    EXPECT_GT(middle / (100 * 428), 120);
}

TEST_F(ArtworkOutput, BackgroundIsAProgressiveGradientStrip)
{
    const QByteArray bytes = bytesOf(file(BackgroundFile));
    // 0xFFC2 and 0xFFC0 are the JPEG markers for progressive and baseline frames; requiring the
    // first and forbidding the second pins the encoding.
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC2", 2))) << "no progressive frame header (SOF2)";
    EXPECT_FALSE(bytes.contains(QByteArray("\xFF\xC0", 2))) << "a baseline frame header (SOF0)";
    EXPECT_LE(bytes.size(), 1000);

    const QImage strip = image(BackgroundFile);
    ASSERT_EQ(strip.size(), QSize(300, 5));
    // True when each of the three colour channels is within tolerance of the given value; alpha is
    // ignored.
    auto within = [](QRgb c, int r, int g, int b, int tolerance) {
        return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance
            && std::abs(qBlue(c) - b) <= tolerance;
    };
    for (int x = 0; x < 300; ++x) {
        SCOPED_TRACE("column " + std::to_string(x));
        const QRgb top = strip.pixel(x, 0);
        // Every row must match the top row within 3 levels, so the strip varies only across its
        // width.
        for (int y = 1; y < 5; ++y)
            EXPECT_TRUE(within(strip.pixel(x, y), qRed(top), qGreen(top), qBlue(top), 3)) << "row " << y;
        // Columns 110 to 190, the middle of the 300, must be near white within 6 levels.
        if (x >= 110 && x <= 190) {
            EXPECT_TRUE(within(top, 255, 255, 255, 6));
        }
    }
    for (int y = 0; y < 5; ++y) {
        // The first and last columns are pinned to their own colours within 4 levels on each
        // channel.
        EXPECT_TRUE(within(strip.pixel(0, y), 197, 232, 252, 4)) << QColor(strip.pixel(0, y)).name().toStdString();
        EXPECT_TRUE(within(strip.pixel(299, y), 201, 231, 255, 4)) << QColor(strip.pixel(299, y)).name().toStdString();
    }
    // Lighter towards the middle from both edges.
    EXPECT_LT(lightness(strip.pixel(20, 2)), lightness(strip.pixel(60, 2)));
    EXPECT_LT(lightness(strip.pixel(60, 2)), lightness(strip.pixel(100, 2)));
    EXPECT_LT(lightness(strip.pixel(280, 2)), lightness(strip.pixel(240, 2)));
    EXPECT_LT(lightness(strip.pixel(240, 2)), lightness(strip.pixel(200, 2)));
}

TEST_F(ArtworkOutput, HelpPageIsWindows1251WithCrLfLines)
{
    const QByteArray bytes = bytesOf(file(HelpFile));
    ASSERT_FALSE(bytes.isEmpty());
    // Decoding and then encoding back must give the very bytes read; a lossy decode would show up
    // as a difference or through hasError.
    QStringDecoder decoder("windows-1251");
    const QString text = decoder.decode(bytes);
    EXPECT_FALSE(decoder.hasError());
    // Every character came from windows-1251 and goes back to the same byte.
    QStringEncoder encoder("windows-1251");
    EXPECT_EQ(QByteArray(encoder.encode(text)), bytes);
    // A known Cyrillic word must appear after decoding, which fails if the file was written in
    // another encoding, such as UTF-8.
    EXPECT_TRUE(text.contains(QStringLiteral("Справка")));

    // Every LF must follow a CR and every CR must precede an LF, so the page holds CRLF line ends
    // only; the bounds checks keep the first and last bytes from reading outside the array.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
        }
        if (bytes[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
        }
    }
    // The last line must be terminated too.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_F(ArtworkOutput, HelpPageHoldsItsTextsInOrder)
{
    const QString text = helpText();
    const char* const inOrder[] = {
        R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN")",
        R"(content="text/html; charset=windows-1251")",
        "<title>Kvindo Demo Help</title>",
        R"(<body background="/RT_RCDATA/bgimg">)",
        "Справка по Kvindo Demo.",
        "<b>Функции программы:</b>",
        "определение стороны купюры на изображении;",
        "распознавание номеров на изображении купюры, загруженном из файла;",
        "распознавание достоинства купюры на изображении, загруженном из файла;",
        "распознавание номеров на изображении купюры, полученном со сканера;",
        "распознавание достоинства купюры на изображении, полученном со сканера;",
        "<b>Ограничения программы:</b>",
        "не распознаются купюры достоинством более 500 рублей;",
        "не распознаётся серия купюры;",
        "не высокая скорость работы;",
        "результативность распознавания ниже 100%;",
        "обрабатываются файлы только формата .bmp;",
        "допустимые разрешения изображений от 150 до 300 dpi;",
        "купюра должна располагаться под углом не более 30&deg;;",
        "купюра должна располагаться приблизительно в центре изображения;",
        "фон должен быть близок к чёрному, а купюра достаточно контрастно выделяться на нём.",
        "<b>Шаблон имени файла для пакетного анализа</b>",
        "<i>Note-dpi-s-o-vvvv-SSnnnnnnn.bmp,</i>",
        "где",
        "три цифры - разрешение сканирования (при сравнении не используется);",
        "сторона купюры на изображении. 1 - с номером, 0 -без номера;",
        "ориентация купюры. 1 - прямая, 0 - перевёрнутая;",
        "4 цифры - достоинство купюры;",
        "две буквы серии;",
        "7 цифр номера.",
        "Результаты",
        "Отчёт",
        "<b>Прочее</b>",
        "Зона 1 (красная зона)",
        "</html>",
    };
    // Each search starts just past the previous match, so the texts must appear in this order; a
    // text placed earlier is not found and fails.
    qsizetype from = 0;
    for (const char* expected : inOrder) {
        SCOPED_TRACE(expected);
        const qsizetype at = text.indexOf(QString::fromUtf8(expected), from);
        ASSERT_GE(at, 0) << "missing, or out of order";
        from = at + 1;
    }

    // Six functions, nine limits, six fields of the file name.
    auto count = [&](const char* tag, const char* after, const char* before) {
        const qsizetype begin = text.indexOf(QString::fromUtf8(after));
        const qsizetype end = text.indexOf(QString::fromUtf8(before), begin);
        return text.mid(begin, end - begin).count(QString::fromUtf8(tag));
    };
    // count takes the text from the first occurrence of after to the next occurrence of before and
    // counts the tag in it, here the <li> items between two headings.
    EXPECT_EQ(count("<li>", "Функции программы:", "Ограничения программы:"), 6);
    EXPECT_EQ(count("<li>", "Ограничения программы:", "Шаблон имени файла"), 9);
    EXPECT_EQ(count("<dt>", "Шаблон имени файла", "Прочее"), 6);
}

// Whether two pictures are the same drawing: the same size, and no channel
// of any pixel more than `tolerance` levels apart (Qt's painter rounds
// antialiased edges a level differently on processors with other vector
// units, and JPEG coding may spread such a level over a few).
bool sameDrawing(const std::filesystem::path& a, const std::filesystem::path& b, int tolerance)
{
    // Both images are converted to RGBA8888, four bytes per pixel in a fixed order, so scan lines
    // can be compared byte by byte.
    const QImage first = QImage(QString::fromStdString(a.string())).convertToFormat(QImage::Format_RGBA8888);
    const QImage second = QImage(QString::fromStdString(b.string())).convertToFormat(QImage::Format_RGBA8888);
    // A first file that cannot be read, or sizes that differ, count as different drawings; an
    // unreadable second file then differs in size.
    if (first.isNull() || first.size() != second.size())
        return false;
    for (int y = 0; y < first.height(); ++y) {
        const uchar* p = first.constScanLine(y);
        const uchar* q = second.constScanLine(y);
        // Compares channel bytes: with tolerance 4, bytes 200 and 204 pass, while 200 and 205
        // fail.
        for (int i = 0; i < 4 * first.width(); ++i)
            if (std::abs(p[i] - q[i]) > tolerance)
                return false;
    }
    return true;
}

// The program embeds the files of resources/app; they are this tool's output
// and must not drift from it.
TEST_F(ArtworkOutput, CommittedResourcesEqualTheToolsOutput)
{
    // KVINDO_SOURCE_DIR must name the source tree, and the committed copies are read from its
    // resources/app.
    const std::filesystem::path committed = std::filesystem::path(KVINDO_SOURCE_DIR) / "resources" / "app";
    std::vector<std::string> names(ArtworkFiles.begin(), ArtworkFiles.end());
    // The small icon sizes are added by name, so they are checked alongside the fixed artwork
    // list.
    for (const int size : SmallIconSizes)
        names.push_back(smallIconFile(size));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // PNGs may differ by 1 level and JPEGs by 4; any other file, such as the help page, must
        // match byte for byte.
        const bool same = name.ends_with(".png")   ? sameDrawing(committed / name, file(name), 1)
            : name.ends_with(".jpg")                ? sameDrawing(committed / name, file(name), 4)
                                                    : bytesOf(committed / name) == bytesOf(file(name));
        EXPECT_TRUE(same) << "resources/app differs from the tool's output; run build/tools/kvindo-artwork resources/app";
    }
}

TEST(ArtworkTool, CommandLineErrorsNameTheProblem)
{
    const std::filesystem::path blocker =
        std::filesystem::temp_directory_path() / ("kvindo-artwork-blocker-" + std::to_string(::getpid()));
    // A plain file at the blocker path makes creating a folder below it fail, which drives the
    // case with exit code 1.
    std::ofstream(blocker) << "a file where a folder should be";
    const std::string below = (blocker / "out").string();

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // No folder, two folders or --help all give the usage text with exit code 2; a folder that
    // cannot be created gives exit code 1.
    const Case cases[] = {
        {{}, 2, "usage: kvindo-artwork FOLDER"},
        {{"a", "b"}, 2, "usage: kvindo-artwork FOLDER"},
        {{"--help"}, 2, "usage: kvindo-artwork FOLDER"},
        {{below}, 1, below + ": cannot create the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // argv mirrors what main receives: the program name first and a null pointer after the
        // last argument, while argc counts only the strings.
        std::vector<std::string> args = {"kvindo-artwork"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::testing::internal::CaptureStderr();
        // stderr is captured around the call so the message can be searched for afterwards.
        const int code = runArtworkTool(static_cast<int>(args.size()), argv.data());
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.exitCode);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // Removes the blocker file so later runs start clean.
    std::filesystem::remove(blocker);
}

} // namespace
} // namespace kvindo::artwork
