// The main window as a user meets it: its state at start, the file list,
// the file command on generated scans, failures, help and About.
#include "FormCommands.h"
#include "GeneratedScans.h"

#include "app/FolderFilePanel.h"
#include "app/MessageBoxes.h"
#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/widgets/CollapsibleSplitter.h"
#include "app/widgets/GradBtn.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/PictureView.h"
#include "batch/ReportPages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kvindo::app {
namespace {

using test::qpath;
using test::TempDir;
using test::writeText;
using test::writeGeneratedScan;

// Passed to the form and again to emptyPage in OpensAsTheProgramStarts, so the expected empty page
// is built from the same program path the window was given.
const QString ProgramPath = QStringLiteral("/opt/kvindo/kvindo-demo");

// Each test gets a fresh progress window and main window. Failures the window reports go into
// failures, so tests can check how many there were and what they said.
class MoneyFormTest : public ::testing::Test {
protected:
    MoneyFormTest() : form(&progress, ProgramPath)
    {
        // The lambda captures this, so each message is added to the fixture's own failures list
        // for as long as the fixture lives.
        form.setFailureReporter([this](const QString& message) { failures << message; });
        // The faithful readings alone: the window as without the refined
        // reading (MoneyFormRefinedTest has it on).
        form.cbRefine->setChecked(false);
        form.show();
    }

    void select(const std::filesystem::path& file) { test::selectFile(form, file); }

    // Shows the folder in GroupBox1 and returns the display text of each row under the list's root
    // index. If the folder lists nothing, qWaitFor gives up after its default timeout of five
    // seconds, its result is discarded, and the list comes back empty.
    QStringList listedNames(const QString& folder)
    {
        form.GroupBox1->showFolder(folder);
        QListView* list = form.GroupBox1->ShellListView1;
        QStringList names;
        // The list fills asynchronously; wait until it holds still.
        (void)QTest::qWaitFor([&] {
            // The row count is sampled, then sampled again after 100 ms. For example, if the first
            // sample is 3 and the second is 4, the list is still filling, so the wait tries again.
            // Only two equal, non-zero counts end the wait.
            const int rows = list->model()->rowCount(list->rootIndex());
            QTest::qWait(100);
            return rows > 0 && rows == list->model()->rowCount(list->rootIndex());
        });
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return names;
    }

    QString status() const { return form.acLabel3->text(); }
    QString resultsPage() const { return form.acHTMLViewer1->pageText(); }

    // Members are built in declaration order and destroyed in reverse, so progress exists before
    // form is given its address and still exists after form is gone.
    TProgressForm progress;
    TMoneyForm form;
    QStringList failures;
};

// The window as built by the constructor, with no file selected and no command run.
TEST_F(MoneyFormTest, OpensAsTheProgramStarts)
{
    EXPECT_EQ(form.size(), QSize(772, 588));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.acLabel1->text(), "Kvindo Demo v0.97");
    EXPECT_EQ(status(), "#####");
    EXPECT_TRUE(form.cxSplitter3->isCollapsed());
    EXPECT_FALSE(form.cxSplitter2->isCollapsed());
    // The start page is the empty page, shown in both viewers. OpensAsTheProgramStarts compares it
    // by exact text.
    const QString empty = QString::fromStdString(emptyPage(ProgramPath.toStdString()));
    EXPECT_EQ(form.acHTMLViewer1->pageText(), empty);
    EXPECT_EQ(form.acHTMLViewer2->pageText(), empty);
    EXPECT_EQ(form.cxGroupBox4->height(), 185);
    EXPECT_FALSE(form.GradBtn4->isEnabled());
    EXPECT_FALSE(form.GradBtn6->isEnabled());
    EXPECT_FALSE(form.cbReanme->isChecked());
}

// Only regular files whose names end in .bmp, in any letter case, are listed. A directory named
// folder.bmp, x.bmp.txt, a bare "bmp" and a .png are left out.
TEST_F(MoneyFormTest, ListsBmpFilesInAnyLetterCaseHiddenOnesIncluded)
{
    TempDir folder;
    for (const char* name : {"a.bmp", "B.BMP", "c.Bmp", ".hidden.bmp", "x.bmp.txt", "bmp", "notes.png"})
        writeText(folder.path(), name, "x");
    std::filesystem::create_directory(folder.path() / "folder.bmp");
    QStringList names = listedNames(qpath(folder.path()));
    // The model's order is not fixed, so the names are sorted before comparing.
    // Case-insensitively, ".hidden.bmp" sorts first because '.' comes before 'a'.
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, QStringList({".hidden.bmp", "a.bmp", "B.BMP", "c.Bmp"}));
}

TEST_F(MoneyFormTest, FileCommandShowsMarkedScanResultPageAndStatusLine)
{
    TempDir folder;
    const auto file = writeGeneratedScan(folder.path(), test::readableNoteRecipe());
    select(file);
    // The picture is saved before the command runs, so the end of the test can tell that the
    // command changed it.
    const QImage preview = form.Image1->picture();
    ASSERT_FALSE(preview.isNull());

    // Enter in the list runs the file command.
    QSignalSpy finished(&form, &TMoneyForm::analysisFinished);
    QTest::keyClick(form.GroupBox1->ShellListView1, Qt::Key_Return);
    ASSERT_TRUE(finished.wait(60000));

    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    const QString name = QString::fromStdString(file.filename().string());
    EXPECT_TRUE(resultsPage().contains("Результат анализа файла " + name + "</b>")) << resultsPage().toStdString();
    EXPECT_TRUE(resultsPage().contains("<td width=60>5062397</td>")) << resultsPage().toStdString();
    EXPECT_TRUE(resultsPage().contains("Достоинство</td><td>500</td>"));
    // The status gives height before width. A preview 600 pixels high and 1300 wide should read
    // "600x1300x24".
    const QString size = QStringLiteral("%1x%2x24  |  Банкнота: ").arg(preview.height()).arg(preview.width());
    EXPECT_TRUE(status().startsWith("Изображение: " + size)) << status().toStdString();
    EXPECT_TRUE(status().contains("°  |  Время обработки: ")) << status().toStdString();
    // The engine drew its marks onto the shown picture.
    EXPECT_NE(form.Image1->picture(), preview);
}

// The status line takes its bit depth from the file itself: 8 for a Gray8 scan and 24 for the
// default back-side recipe. For the back side, the result page shows the fixed zone text the test
// expects and a face value of -1.
TEST_F(MoneyFormTest, StatusLineGivesTheFilesOwnDepthAndABackSideReadsNothing)
{
    TempDir folder;
    notegen::NoteRecipe gray;
    gray.denomination = 50;
    gray.tilt = 12.0;
    gray.storage = notegen::Storage::Gray8;
    gray.seed = 20240503;
    select(writeGeneratedScan(folder.path(), gray));
    test::runFileCommand(form);
    // The pattern is anchored at the start, so the depth must be the third number right after
    // "Изображение: ".
    EXPECT_TRUE(status().contains(QRegularExpression("^Изображение: \\d+x\\d+x8  \\|  "))) << status().toStdString();

    notegen::NoteRecipe back;
    back.front = false;
    back.dpi = 250;
    back.tilt = 7.0;
    back.seed = 20240511;
    select(writeGeneratedScan(folder.path(), back));
    test::runFileCommand(form);
    EXPECT_TRUE(status().contains(QRegularExpression("^Изображение: \\d+x\\d+x24  \\|  "))) << status().toStdString();
    EXPECT_TRUE(resultsPage().contains("Красная зона (1)</td><td width=60>#######</td>")) << resultsPage().toStdString();
    EXPECT_TRUE(resultsPage().contains("Синяя зона (2)</td><td>#######</td>"));
    EXPECT_TRUE(resultsPage().contains("Достоинство</td><td>-1</td>"));
    EXPECT_TRUE(failures.isEmpty());
}

// The bytes start with "BM" but are not a bitmap, so reading fails after the command has already
// written its "processing" status. Exactly one failure is reported; it names the file and ends
// with a full stop. The page keeps its earlier text.
TEST_F(MoneyFormTest, AFileThatCannotBeReadIsReportedAndKeepsStatusAndPage)
{
    TempDir folder;
    const auto bad = writeText(folder.path(), "broken.bmp", "BM this is not a bitmap");
    select(bad);
    const QString pageBefore = resultsPage();
    test::runFileCommand(form);

    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains("broken.bmp")) << failures.front().toStdString();
    EXPECT_TRUE(failures.front().endsWith('.'));
    EXPECT_EQ(status(), "Обрабатывается файл broken.bmp");
    EXPECT_EQ(resultsPage(), pageBefore);
    // The window goes on: another command still works.
    form.HelpClick();
    EXPECT_FALSE(form.cxSplitter3->isCollapsed());
}

// Two queued calls are posted before the synchronous GradBtn2Click. They can run only when the
// command lets the event loop turn, which is while the analysis is still under way.
TEST_F(MoneyFormTest, ACommandOrACloseDeliveredDuringTheFileCommandWaitsForItsEnd)
{
    TempDir folder;
    select(writeGeneratedScan(folder.path(), test::readableNoteRecipe()));
    QSignalSpy exit(&form, &TMoneyForm::exitRequested);
    QSignalSpy finished(&form, &TMoneyForm::analysisFinished);
    // Both reach the window when the command first repaints its status line.
    QMetaObject::invokeMethod(&form, &TMoneyForm::GradBtn3Click, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
    form.GradBtn2Click();
    // The close waits while the note is analysed.
    EXPECT_EQ(exit.count(), 0);
    EXPECT_TRUE(form.isVisible());
    ASSERT_TRUE(finished.wait(60000));

    // The command read the note with the glyphs still there, and no run
    // started beside it.
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    EXPECT_TRUE(resultsPage().contains("<td width=60>5062397</td>")) << resultsPage().toStdString();
    EXPECT_FALSE(form.batchRunning());
    EXPECT_FALSE(progress.isVisible());
    // The close follows the command.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !exit.isEmpty(); }));
    EXPECT_FALSE(form.isVisible());
}

// The folder is empty, so nothing is selected. The status keeps its start text, and no failure is
// reported for the missing file.
TEST_F(MoneyFormTest, WithoutASelectionTheFileCommandDoesNothing)
{
    TempDir folder;
    form.GroupBox1->showFolder(qpath(folder.path()));
    form.GradBtn2Click();
    EXPECT_FALSE(form.analysing());
    EXPECT_EQ(status(), "#####");
    EXPECT_TRUE(failures.isEmpty());
}

// A second click leaves the panel open, so HelpClick opens the panel rather than toggling it.
TEST_F(MoneyFormTest, HelpOpensTheReportPanelOnTheHelpPage)
{
    form.HelpClick();
    EXPECT_FALSE(form.cxSplitter3->isCollapsed());
    EXPECT_EQ(form.cxGroupBox2->title(), "Справка");
    EXPECT_EQ(form.acHTMLViewer2->documentTitle(), "Kvindo Demo Help");
    form.HelpClick();
    EXPECT_FALSE(form.cxSplitter3->isCollapsed());
}

// About has two indented lines that each contain '@': one indented by four spaces, the next by
// six. failureMessage adds a full stop only when the text lacks one, so "a.bmp: file not found"
// gains one and "Division by zero." stays as it is.
TEST(MessageBoxes, AboutHasFiveLinesAndFailuresEndInAFullStop)
{
    const QStringList lines = aboutText().split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Kvindo Demo");
    EXPECT_EQ(lines[1], "    version 0.97");
    EXPECT_EQ(lines[2], "");
    EXPECT_TRUE(lines[3].startsWith("    ") && lines[3].contains('@'));
    EXPECT_TRUE(lines[4].startsWith("      ") && lines[4].contains('@'));
    EXPECT_EQ(failureMessage("a.bmp: file not found"), "a.bmp: file not found.");
    EXPECT_EQ(failureMessage("Division by zero."), "Division by zero.");
}

} // namespace
} // namespace kvindo::app
