// The main window with "Уточнённое чтение": what the file and batch
// commands show with it on and off, the unsure digits on the page and the
// picture, a whole flatbed page read without an error box, the setting kept
// across a restart, and the window repainting while a large page is read.
#include "FormCommands.h"
#include "GeneratedScans.h"

#include "app/DemoSettings.h"
#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/RefinedPictureMarks.h"
#include "app/widgets/GradBtn.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/PictureView.h"
#include "batch/ReportPages.h"
#include "engine/SeriesLetters.h"
#include "engine/AnalyzeNote.h"
#include "io/ImageFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace kvindo::app {
namespace {

using test::TempDir;
using test::writeGeneratedScan;

const QString ProgramPath = QStringLiteral("/opt/kvindo/kvindo-demo");

// A second reader that reads the same digits (and series letters, given)
// in every field, surely.
class FixedReader final : public FieldOpinion {
public:
    explicit FixedReader(std::string digits, std::string series = {})
        : m_digits(std::move(digits)), m_series(std::move(series))
    {
    }
    [[nodiscard]] bool available() const override { return true; }
    [[nodiscard]] std::optional<FieldText> readDigits(const Image& /*field*/) const override
    {
        return FieldText{m_digits, std::vector<double>(m_digits.size(), 0.99)};
    }
    [[nodiscard]] std::optional<SeriesText> readSeries(const Image& /*field*/) const override
    {
        if (m_series.empty())
            return std::nullopt;
        SeriesText text;
        for (const std::string_view letter : utf8Characters(m_series)) {
            text.letters.push_back(seriesLetterIndex(letter));
            text.confidences.push_back(0.99);
        }
        return text;
    }

private:
    std::string m_digits;
    std::string m_series;
};

int countOf(const QString& text, const QString& part)
{
    return static_cast<int>(text.count(part));
}

QList<PictureMark> marksIn(const QList<PictureMark>& marks, const QColor& colour)
{
    QList<PictureMark> found;
    for (const PictureMark& mark : marks)
        if (mark.colour == colour)
            found << mark;
    return found;
}

// The warning colour as painted over whatever lies under it.
bool looksUnsure(const QColor& pixel)
{
    return pixel.red() >= 200 && std::abs(pixel.green() - UnsureDigitColour.green()) <= 45 && pixel.blue() <= 70;
}

class MoneyFormRefinedTest : public ::testing::Test {
protected:
    MoneyFormRefinedTest() : form(&progress, ProgramPath)
    {
        form.setFailureReporter([this](const QString& message) { failures << message; });
        // The engine's matcher alone, unless a test gives a reader.
        form.setSecondReader([] { return nullptr; });
        form.cbRefine->setChecked(true);
        form.resize(1100, 800);
        form.show();
    }

    // The file command over the scan, the refined reading on or off.
    void readFile(const std::filesystem::path& file, bool refined)
    {
        form.cbRefine->setChecked(refined);
        test::selectFile(form, file);
        test::runFileCommand(form);
    }

    QString status() const { return form.acLabel3->text(); }
    QString resultsPage() const { return form.acHTMLViewer1->pageText(); }

    TempDir folder;
    TProgressForm progress;
    TMoneyForm form;
    QStringList failures;
};

TEST_F(MoneyFormRefinedTest, OffTheResultPageIsTheFaithfulOneOnItAddsTheSerialAndOutlinesTheFields)
{
    const auto file = writeGeneratedScan(folder.path(), test::readableNoteRecipe());
    const std::string name = file.filename().string();

    readFile(file, false);
    Image scan = loadImage(file);
    AnalisysResult faithful{};
    AnalyzeNote(scan, true, nullptr, faithful);
    EXPECT_EQ(resultsPage().toStdString(), resultPageForFile(ProgramPath.toStdString(), name, faithful));
    EXPECT_TRUE(form.Image1->marks().isEmpty());

    readFile(file, true);
    scan = loadImage(file);
    AnalisysResult result{};
    RefinedReading refined;
    AnalyzeNoteRefined(scan, true, nullptr, result, refined);
    ASSERT_EQ(refined.serial, "5062397");
    EXPECT_EQ(resultsPage().toStdString(), resultPageForFile(ProgramPath.toStdString(), name, result, &refined));
    EXPECT_TRUE(resultsPage().contains("Номер</td><td><nobr>АБ 5062397 (")) << resultsPage().toStdString();
    // The faithful marks on the picture as before; the refined reading's
    // fields over them, nothing unsure, the note where the faithful stages
    // put it.
    EXPECT_TRUE(form.picture() == scan);
    EXPECT_EQ(marksIn(form.Image1->marks(), RefinedFieldColour).size(), 2);
    EXPECT_EQ(form.Image1->marks().size(), 2);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
}

TEST_F(MoneyFormRefinedTest, AnUnsureDigitIsRedOnThePageAndOutlinedOnThePicture)
{
    const auto file = writeGeneratedScan(folder.path(), test::unsureNoteRecipe());
    readFile(file, true);

    const QString page = resultsPage();
    EXPECT_TRUE(page.contains("Номер</td><td>")) << page.toStdString();
    const int unsure = countOf(page.section("Номер", 1), "<font color=red>*</font>");
    ASSERT_GT(unsure, 0) << page.toStdString();
    const QList<PictureMark> cells = marksIn(form.Image1->marks(), UnsureDigitColour);
    // Both zones' cells of each digit the serial leaves unsure, and no
    // fewer than its own '*' in either zone.
    EXPECT_GE(cells.size(), 2 * unsure);
    for (const PictureMark& cell : cells)
        EXPECT_TRUE(cell.filled);

    // As painted: the warning colour at every unsure cell, and nowhere
    // else on the picture.
    const QImage shown = form.Image1->grab().toImage();
    const QRect target = form.Image1->pictureRect();
    const qreal scale = qreal(target.width()) / form.Image1->picture().width();
    QList<QRect> cellAreas;
    for (const PictureMark& cell : cells) {
        const QRectF bounds = cell.outline.boundingRect();
        cellAreas << QRectF(target.topLeft() + bounds.topLeft() * scale, bounds.size() * scale)
                         .toAlignedRect()
                         .adjusted(-2, -2, 2, 2);
    }
    for (const QRect& area : cellAreas) {
        int warning = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                warning += looksUnsure(shown.pixelColor(x, y));
        EXPECT_GT(warning, 0) << "cell at " << area.x() << "," << area.y();
    }
    int stray = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (looksUnsure(shown.pixelColor(x, y))
                && std::none_of(cellAreas.begin(), cellAreas.end(),
                                [&](const QRect& area) { return area.contains(x, y); }))
                ++stray;
    EXPECT_EQ(stray, 0);

    // A second reader that reads the field settles the digits and letters:
    // nothing red, nothing outlined in the warning colour.
    form.setSecondReader([] { return std::make_unique<FixedReader>("5564139", "АБ"); });
    test::runFileCommand(form);
    EXPECT_TRUE(resultsPage().contains(QRegularExpression("Номер</td><td><nobr>.+ 5564139 \\("))) << resultsPage().toStdString();
    EXPECT_FALSE(resultsPage().contains("color=red"));
    EXPECT_TRUE(marksIn(form.Image1->marks(), UnsureDigitColour).isEmpty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
}

TEST_F(MoneyFormRefinedTest, AWholeLandscapePageIsFoundAnewAndReadWithoutAnErrorBox)
{
    const auto file = writeGeneratedScan(folder.path(), test::wholePageRecipe());

    // The faithful stages give up on the page, as they always did.
    readFile(file, false);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.front(), "Invalid floating point operation.");
    failures.clear();

    readFile(file, true);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    const QString page = resultsPage();
    EXPECT_TRUE(page.contains("Номер</td><td><nobr>АБ 5062397 (")) << page.toStdString();
    EXPECT_TRUE(page.contains("Достоинство</td><td>500</td>")) << page.toStdString();
    const QImage picture = form.Image1->picture();
    const QString size = QStringLiteral("Изображение: %1x%2x24  |  ").arg(picture.height()).arg(picture.width());
    EXPECT_TRUE(status().startsWith(size + "Банкнота найдена заново: Invalid floating point operation  |  "
                                           "Время обработки: "))
        << status().toStdString();
    EXPECT_EQ(marksIn(form.Image1->marks(), FoundAnewColour).size(), 1);
    EXPECT_EQ(marksIn(form.Image1->marks(), RefinedFieldColour).size(), 2);
}

TEST_F(MoneyFormRefinedTest, TheBatchPagesGiveEachSerialAndCountTheNoteFoundAnew)
{
    writeGeneratedScan(folder.path(), test::readableNoteRecipe());
    writeGeneratedScan(folder.path(), test::unsureNoteRecipe());
    notegen::NoteRecipe page = test::wholePageRecipe();
    page.serial = "7315086";
    writeGeneratedScan(folder.path(), page);

    form.cbRefine->setChecked(false);
    test::runBatchCommand(form, folder.path());
    EXPECT_FALSE(form.acHTMLViewer2->pageText().contains("Номер"));
    EXPECT_FALSE(form.acHTMLViewer1->pageText().contains("Верно номер"));
    EXPECT_TRUE(form.acHTMLViewer1->pageText().contains("Верно достоинство</td><td>2</td>"))
        << form.acHTMLViewer1->pageText().toStdString();
    // The faithful stages gave up on the page: it is among the failed files.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains("7315086")) << failures.front().toStdString();
    failures.clear();

    form.cbRefine->setChecked(true);
    test::runBatchCommand(form, folder.path());
    const QString report = form.acHTMLViewer2->pageText();
    EXPECT_EQ(countOf(report, "<td align=center>Номер</td>"), 3) << report.toStdString();
    EXPECT_TRUE(report.contains("<td align=center>5062397</td><td>Да</td>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<td align=center>7315086</td><td>Да</td>")) << report.toStdString();
    EXPECT_TRUE(report.contains("<font color=red>*</font>")) << report.toStdString();
    const QString totals = form.acHTMLViewer1->pageText();
    EXPECT_TRUE(totals.contains("Верно номер</td><td>2</td>")) << totals.toStdString();
    // The page the faithful stages gave up on counts by what was read there,
    // and is no failed file.
    EXPECT_TRUE(totals.contains("Верно достоинство</td><td>3</td>")) << totals.toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
}

TEST_F(MoneyFormRefinedTest, TheSettingIsOnAtFirstAndKeptAcrossARestart)
{
    // Kept where the tests keep their settings, never in the user's own.
    const QString kept = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kvindo"),
                                   QStringLiteral("kvindo-demo"))
                             .fileName();
    EXPECT_FALSE(kept.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)))
        << kept.toStdString();

    QSettings(kept, QSettings::NativeFormat).clear();
    EXPECT_TRUE(refinedReadingSetting());
    // The window as the program opens it next time. (A second window would
    // release the reference glyphs as it goes: this one reads nothing after.)
    for (const bool on : {false, true, false}) {
        form.cbRefine->setChecked(on);
        const TMoneyForm next(&progress, ProgramPath);
        EXPECT_EQ(next.cbRefine->isChecked(), on);
    }
}

TEST_F(MoneyFormRefinedTest, TheWindowKeepsRepaintingWhileALargePageIsAnalysed)
{
    test::selectFile(form, writeGeneratedScan(folder.path(), test::wholePageRecipe()));

    // A timer of the window's thread asks for a repaint of the status line
    // and counts the repaints that reach it while the page is analysed.
    struct PaintCounter : QObject {
        const TMoneyForm* form = nullptr;
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint && form->analysing();
            return QObject::eventFilter(watched, event);
        }
    } counter;
    counter.form = &form;
    form.acLabel2->installEventFilter(&counter);
    int ticks = 0;
    bool hourglass = true;
    bool commandsDisabled = true;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!form.analysing())
            return;
        ++ticks;
        hourglass = hourglass && QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        commandsDisabled = commandsDisabled && !form.GradBtn2->isEnabled() && !form.cbRefine->isEnabled();
        form.acLabel2->update();
    });
    timer.start();
    test::runFileCommand(form);
    timer.stop();

    EXPECT_GE(ticks, 3);
    EXPECT_GE(counter.paints, 1);
    EXPECT_TRUE(hourglass);
    EXPECT_TRUE(commandsDisabled);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form.GradBtn2->isEnabled());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
}

// The program ends while a page is analysed: the window waits for the
// worker before the glyphs it reads with go, and leaves no hourglass.
TEST_F(MoneyFormRefinedTest, AWindowThatGoesWhileAPageIsAnalysedWaitsForIt)
{
    const auto file = writeGeneratedScan(folder.path(), test::wholePageRecipe());
    auto window = std::make_unique<TMoneyForm>(&progress, ProgramPath);
    window->setSecondReader([] { return nullptr; });
    window->show();
    test::selectFile(*window, file);
    window->GradBtn2Click();
    ASSERT_TRUE(window->analysing());
    window.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace kvindo::app
