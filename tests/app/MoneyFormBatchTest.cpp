// The batch command in the main window: pages, status line, panels and
// windows after a run over a folder of generated scans.
#include "GeneratedScans.h"

#include "app/FolderFilePanel.h"
#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/widgets/CollapsibleSplitter.h"
#include "app/widgets/DragPanel.h"
#include "app/widgets/GradBtn.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/JetButton.h"
#include "app/widgets/PictureView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

using test::qpath;
using test::TempDir;
using test::writeGeneratedScan;
using test::writeText;

class MoneyFormBatchTest : public ::testing::Test {
protected:
    MoneyFormBatchTest() : form(&progress, QStringLiteral("/opt/kvindo/kvindo-demo"))
    {
        form.setFailureReporter([this](const QString& message) { failures << message; });
        // The faithful readings alone: the window as without the refined
        // reading (MoneyFormRefinedTest has it on).
        form.cbRefine->setChecked(false);
        form.show();
        good = writeGeneratedScan(folder.path(), test::readableNoteRecipe());
        writeText(folder.path(), "broken.bmp", "BM not a bitmap");
    }

    // Runs the batch command over the folder and waits for its end.
    void runBatch()
    {
        form.GroupBox1->showFolder(qpath(folder.path()));
        QSignalSpy finished(&form, &TMoneyForm::batchFinished);
        form.GradBtn3Click();
        EXPECT_TRUE(form.batchRunning());
        for (QWidget* command : commands())
            EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
        EXPECT_TRUE(progress.isVisible());
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(form.batchRunning());
        for (QWidget* command : commands())
            EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    }

    // What starts a command or changes what a run works on: disabled while
    // one runs.
    std::vector<QWidget*> commands() const
    {
        return {form.GradBtn1, form.GradBtn2, form.GradBtn3, form.GradBtn5,   form.cbReanme,
                form.GroupBox1, form.Image1,  form.acHTMLViewer1, form.acHTMLViewer2, form.JetButton3,
                form.JetButton2};
    }

    // The names in the folder, sorted.
    QStringList folderNames() const
    {
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names << QString::fromStdString(entry.path().filename().string());
        names.sort();
        return names;
    }

    // Waits until every run the window started has ended and said so.
    static void settle()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    TempDir folder;
    std::filesystem::path good;
    TProgressForm progress;
    TMoneyForm form;
    QStringList failures;
};

TEST_F(MoneyFormBatchTest, ScoringRunShowsReportTotalsAndTimeAndNamesTheBrokenFile)
{
    form.HelpClick();
    runBatch();

    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.done(), 2);
    EXPECT_EQ(progress.total(), 2);
    EXPECT_TRUE(form.acLabel3->text().startsWith("Время анализа: ")) << form.acLabel3->text().toStdString();
    EXPECT_EQ(form.cxGroupBox2->title(), "Отчёт");
    EXPECT_TRUE(form.cxSplitter2->isCollapsed());
    EXPECT_FALSE(form.cxSplitter3->isCollapsed());

    const QString report = form.acHTMLViewer2->pageText();
    EXPECT_TRUE(report.contains("<td align=center>broken.bmp</td>")) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromStdString(good.filename().string())));
    const QString totals = form.acHTMLViewer1->pageText();
    EXPECT_TRUE(totals.contains("Всего банкнот</td><td width=50>2</td>")) << totals.toStdString();
    EXPECT_TRUE(totals.contains("Верно достоинство</td><td>1</td>")) << totals.toStdString();

    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains("broken.bmp")) << failures.front().toStdString();
}

TEST_F(MoneyFormBatchTest, RenamingRunRenamesTheReadScanAndKeepsTheBrokenOne)
{
    form.cbReanme->setChecked(true);
    runBatch();

    const QStringList names = folderNames();
    ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
    // The resolution is the engine's estimate; the rest is what it read.
    EXPECT_TRUE(QRegularExpression("^Note-\\d{3}-1-1-0500-ХХ5062397\\.bmp$").match(names[0]).hasMatch())
        << names[0].toStdString();
    EXPECT_EQ(names[1], "broken.bmp");
    const QString totals = form.acHTMLViewer1->pageText();
    EXPECT_TRUE(totals.contains("Всего банкнот</td><td width=50>2</td>"));
    EXPECT_TRUE(totals.contains("Верно в зоне1</td><td>0</td>"));

    // A second run finds the scan under its new name and leaves it there.
    runBatch();
    EXPECT_EQ(folderNames(), names);
    EXPECT_EQ(failures.size(), 2) << failures.join('\n').toStdString(); // broken.bmp, once a run
}

TEST_F(MoneyFormBatchTest, ASecondClickDeliveredWhileTheFirstListsTheFolderStartsNoSecondRun)
{
    // A double click: the second click waits in the queue and reaches the
    // window the first time the first click lets the event loop run.
    form.cbReanme->setChecked(true);
    form.GroupBox1->showFolder(qpath(folder.path()));
    QSignalSpy finished(&form, &TMoneyForm::batchFinished);
    QMetaObject::invokeMethod(&form, &TMoneyForm::GradBtn3Click, Qt::QueuedConnection);
    form.GradBtn3Click();
    ASSERT_TRUE(finished.wait(60000));
    settle();

    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(form.batchRunning());
    EXPECT_FALSE(progress.isVisible());
    // One run renamed the scan once; a second would have found it gone.
    const QStringList names = folderNames();
    ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
    EXPECT_TRUE(names[0].startsWith("Note-")) << names[0].toStdString();
    ASSERT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
    EXPECT_TRUE(failures.front().contains("broken.bmp")) << failures.front().toStdString();
}

TEST_F(MoneyFormBatchTest, ACloseDeliveredWhileTheRunStartsWaitsForTheStartThenStopsTheRun)
{
    form.GroupBox1->showFolder(qpath(folder.path()));
    QSignalSpy exit(&form, &TMoneyForm::exitRequested);
    QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
    form.GradBtn3Click();
    EXPECT_EQ(exit.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exit.isEmpty(); }, 60000));
    EXPECT_FALSE(form.isVisible());
    settle();

    // The reference glyphs went only once the run had stopped: no file it
    // analysed failed for want of them.
    const QString name = QString::fromStdString(good.filename().string());
    for (const QString& failure : failures)
        EXPECT_FALSE(failure.contains(name)) << failure.toStdString();
}

TEST_F(MoneyFormBatchTest, DuringARunTheStatusLineKeepsItsColours)
{
    form.GroupBox1->showFolder(qpath(folder.path()));
    QSignalSpy finished(&form, &TMoneyForm::batchFinished);
    form.GradBtn3Click();
    ASSERT_TRUE(form.batchRunning());

    QLabel* status = form.acLabel3;
    EXPECT_TRUE(status->text().startsWith("Обрабатывается каталог ")) << status->text().toStdString();
    for (QWidget* line : std::initializer_list<QWidget*>{form.acDragPanel2, status, form.acLabel2})
        EXPECT_TRUE(line->isEnabled()) << line->objectName().toStdString();
    const QPalette palette = status->palette();
    EXPECT_NE(palette.currentColorGroup(), QPalette::Disabled);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor greyed = palette.color(QPalette::Disabled, QPalette::WindowText);
    ASSERT_NE(text, greyed);
    // The text as painted on white: its darkest pixels are nearer the text
    // colour than the greyed one.
    QImage shown(status->size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    status->render(&shown);
    int darkest = 255;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    EXPECT_LT(std::abs(darkest - qGray(text.rgb())), std::abs(darkest - qGray(greyed.rgb())))
        << "darkest " << darkest << ", text " << qGray(text.rgb()) << ", greyed " << qGray(greyed.rgb());

    ASSERT_TRUE(finished.wait(60000));
}

} // namespace
} // namespace kvindo::app
