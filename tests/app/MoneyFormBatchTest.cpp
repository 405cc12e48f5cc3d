// The batch command in the main window: pages, status line, panels and
// windows after a run over a folder of generated scans.
#include "GeneratedScans.h"

#include "app/FolderFilePanel.h"
#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/widgets/CollapsibleSplitter.h"
#include "app/widgets/HtmlView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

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
        EXPECT_FALSE(form.isEnabled());
        EXPECT_TRUE(progress.isVisible());
        ASSERT_TRUE(finished.wait(60000));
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

    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
    // The resolution is the engine's estimate; the rest is what it read.
    EXPECT_TRUE(QRegularExpression("^Note-\\d{3}-1-1-0500-ХХ5062397\\.bmp$").match(names[0]).hasMatch())
        << names[0].toStdString();
    EXPECT_EQ(names[1], "broken.bmp");
    const QString totals = form.acHTMLViewer1->pageText();
    EXPECT_TRUE(totals.contains("Всего банкнот</td><td width=50>2</td>"));
    EXPECT_TRUE(totals.contains("Верно в зоне1</td><td>0</td>"));
}

} // namespace
} // namespace kvindo::app
