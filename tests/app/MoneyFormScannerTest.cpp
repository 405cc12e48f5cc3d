// The scanner command as a user meets it, through SANE's virtual devices:
// the scanner chosen in our dialog, the scan shown gray and analysed, and
// every way it can end early.
#include "GeneratedScans.h"

#include "app/AcquireDialog.h"
#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/ScanSourceDialog.h"
#include "app/ScannerKit.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/PictureView.h"
#include "batch/ReportPages.h"
#include "engine/GrayConversion.h"
#include "io/ImageFile.h"
#include "scanner/ScannerList.h"
#include "tests/support/PnmFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace kvindo::app {
namespace {

using test::TempDir;
using Clock = std::chrono::steady_clock;

// Tests for the scanner command, driven through SANE's virtual "pnm:0" and "test:0" devices; every
// test is skipped unless both are listed. Each test sets device options on the window's scanner
// kit, then starts the command. A 10 ms timer answers whichever of the two modal dialogs is
// active, following an Answers value, and records what it saw: which scanner lists were shown,
// whether the window was disabled, and when the scan started and was cancelled. After the command
// returns, the test waits for the analysis only if one is running. It then checks the picture, the
// result page, the status line and the failure messages collected in place of error boxes.
const QString ProgramPath = QStringLiteral("/opt/kvindo/kvindo-demo");

// Reports false without listing anything when SANE_CONFIG_DIR is unset. Any exception thrown while
// listing also counts as the device being absent, so a broken SANE setup leads to a skip rather
// than a failure.
bool hasVirtualDevice(const std::string& name)
{
    if (!std::getenv("SANE_CONFIG_DIR"))
        return false;
    try {
        for (const scanner::DeviceInfo& device : scanner::listScanners(true))
            if (device.name == name)
                return true;
    } catch (const std::exception&) {
    }
    return false;
}

// How the test answers the two dialogs.
struct Answers {
    // Matched against the Qt::UserRole data of the rows in the dialog's device list, not against
    // their visible text.
    QString device = QStringLiteral("pnm:0"); // chosen in the scanner list; empty: Cancel there
    // Scan clicks Ok once the scan button is enabled. Cancel clicks Cancel before any scan starts.
    // CancelWhileScanning waits until the dialog reports that it is scanning before clicking
    // Cancel.
    enum class Acquire { Scan, Cancel, CancelWhileScanning } acquire = Acquire::Scan;
};

// Takes the first QDialogButtonBox child of the dialog and returns its standard button, or nullptr
// when the dialog has none.
QPushButton* dialogButton(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

class MoneyFormScannerTest : public ::testing::Test {
protected:
    MoneyFormScannerTest() : form(&progress, ProgramPath)
    {
        form.setFailureReporter([this](const QString& message) { failures << message; });
        // The faithful readings alone: the window as without the refined
        // reading (MoneyFormRefinedTest has it on).
        form.cbRefine->setChecked(false);
        form.show();
    }

    // The skip lives in SetUp rather than in the constructor because GTEST_SKIP must run inside a
    // test's setup or body. The window is still built and shown for a skipped test.
    void SetUp() override
    {
        if (!hasVirtualDevice("pnm:0") || !hasVirtualDevice("test:0"))
            GTEST_SKIP() << "SANE's virtual devices are missing (libsane1, SANE_CONFIG_DIR)";
    }

    // Runs the scanner command, answering its dialogs from the event loop
    // they run, as a person clicking would, and waits until the result of
    // its analysis is shown.
    void runScannerCommand(const Answers& answers)
    {
        startScannerCommand(answers);
        waitForTheAnalysis();
    }

    // The scanner command until it leaves the scan to its analysis.
    void startScannerCommand(const Answers& answers)
    {
        // GradBtn1Click runs the dialogs' own event loops before it returns. The timer must
        // therefore be started first, so that its ticks fire inside those loops and can click, as
        // a person would.
        QTimer clicker;
        clicker.setInterval(10);
        QObject::connect(&clicker, &QTimer::timeout, [&] { answer(answers); });
        clicker.start();
        form.GradBtn1Click();
        // Taken as soon as the command returns. The slow-scan test subtracts the cancel time from
        // it to measure how quickly a cancel ends the command.
        commandEnded = Clock::now();
    }

    void waitForTheAnalysis()
    {
        // A command that ended early (cancelled or failed) leaves nothing being analysed. Waiting
        // for analysisFinished then would only run into the 60 s timeout.
        if (!form.analysing())
            return;
        QSignalSpy finished(&form, &TMoneyForm::analysisFinished);
        ASSERT_TRUE(finished.wait(60000));
    }

    void answer(const Answers& answers)
    {
        // Runs on every tick and acts only on the dialog that is modal at that moment. Between
        // dialogs, or after the command, a tick does nothing.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* source = qobject_cast<ScanSourceDialog*>(modal)) {
            sourceShown = true;
            // Keeps each distinct scanner list that was shown. A second command started by a stray
            // click would add a second entry here.
            if (!sourceDialogs.contains(source))
                sourceDialogs << source;
            if (answers.device.isEmpty()) {
                dialogButton(source, QDialogButtonBox::Cancel)->click();
                return;
            }
            QListWidget* list = source->deviceList();
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->data(Qt::UserRole).toString() == answers.device) {
                    list->setCurrentRow(row);
                    dialogButton(source, QDialogButtonBox::Ok)->click();
                }
        } else if (auto* acquire = qobject_cast<AcquireDialog*>(modal)) {
            // Overwritten on every tick while the scan dialog is up, so it holds what the last
            // tick saw.
            windowDisabledMeanwhile = !form.isEnabled() && acquire->isEnabled();
            QPushButton* scan = dialogButton(acquire, QDialogButtonBox::Ok);
            QPushButton* cancel = dialogButton(acquire, QDialogButtonBox::Cancel);
            if (acquire->scanning()) {
                // The 300 ms wait after the scan click makes sure data is actually being read when
                // Cancel is pressed, not merely that the scan has been requested.
                if (answers.acquire == Answers::Acquire::CancelWhileScanning && cancel->isEnabled()
                    && Clock::now() - scanStarted > std::chrono::milliseconds(300)) {
                    cancelled = Clock::now();
                    cancel->click();
                }
            } else if (scan->isEnabled()) {
                if (answers.acquire == Answers::Acquire::Cancel) {
                    cancel->click();
                } else {
                    scanStarted = Clock::now();
                    scan->click();
                }
            }
        }
    }

    // A generated note written as a PPM or PGM file for the pnm device;
    // returns the gray picture the command should show.
    Image writeNoteForScanner(const TempDir& folder, bool colour)
    {
        // The note is converted to gray twice. For a PGM file it is converted before writing, so
        // the file holds one channel. After writing, it is converted again so that the picture
        // returned to the test is gray in both cases, matching what the command shows.
        Image note = loadImage(test::writeGeneratedScan(folder.path(), test::readableNoteRecipe()));
        if (!colour)
            ToGrayPalette(note);
        const auto file = folder.file(colour ? "note.ppm" : "note.pgm");
        kvindo::test::writePnm(file, note, colour);
        // This replaces all device options, so each call points the pnm device at this file alone.
        form.scannerKit().setDeviceOptions({{"filename", file.string()}});
        ToGrayPalette(note);
        return note;
    }

    QString status() const { return form.acLabel3->text(); }
    QString page() const { return form.acHTMLViewer1->pageText(); }

    TProgressForm progress;
    TMoneyForm form;
    QStringList failures;
    bool sourceShown = false;
    QList<QObject*> sourceDialogs;
    bool windowDisabledMeanwhile = false;
    Clock::time_point scanStarted;
    Clock::time_point cancelled;
    Clock::time_point commandEnded;
};

TEST_F(MoneyFormScannerTest, ScanOfANoteShowsTheGrayScanItsResultsAndTheStatusLine)
{
    // The same note is read from both a colour PPM and a gray PGM. Both must end up as the same
    // Indexed8 view with identical results.
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "PPM" : "PGM");
        TempDir folder;
        const Image expected = writeNoteForScanner(folder, colour);

        runScannerCommand({});

        EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
        EXPECT_TRUE(windowDisabledMeanwhile);
        EXPECT_TRUE(form.isEnabled());
        // The view keeps the unmarked gray scan; the analysis marked its own copy.
        EXPECT_EQ(form.picture().format(), PixelFormat::Indexed8);
        EXPECT_TRUE(form.picture() == expected);
        EXPECT_TRUE(page().contains("Результат анализа изображения со сканера")) << page().toStdString();
        EXPECT_TRUE(page().contains("<td width=60>5062397</td>")) << page().toStdString();
        EXPECT_TRUE(page().contains("Достоинство</td><td>500</td>")) << page().toStdString();
        // The status line gives height first, then width, followed by the 8-bit depth of the gray
        // scan.
        const QString size = QStringLiteral("Изображение: %1x%2x8  |  Банкнота: ")
                                 .arg(expected.height())
                                 .arg(expected.width());
        EXPECT_TRUE(status().startsWith(size)) << status().toStdString();
        EXPECT_TRUE(status().endsWith(" сек")) << status().toStdString();
    }
}

TEST_F(MoneyFormScannerTest, WithTheRefinedReadingTheScanShowsItsSerialAndFields)
{
    TempDir folder;
    const Image expected = writeNoteForScanner(folder, true);
    // The second reader yields nullptr, so the refined reading relies on the engine alone.
    form.setSecondReader([] { return nullptr; });
    form.cbRefine->setChecked(true);

    runScannerCommand({});

    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    EXPECT_TRUE(page().contains("Результат анализа изображения со сканера")) << page().toStdString();
    EXPECT_TRUE(page().contains("Номер</td><td><nobr>АБ 5062397 (")) << page().toStdString();
    // The gray scan unmarked, the refined reading's fields drawn over it.
    EXPECT_TRUE(form.picture() == expected);
    // The two marks are the refined reading's field outlines. The scan itself stays unmarked.
    EXPECT_EQ(form.Image1->marks().size(), 2);
    EXPECT_TRUE(status().startsWith("Изображение: ")) << status().toStdString();
}

TEST_F(MoneyFormScannerTest, EndingEarlyKeepsPictureAndPageAndResetsTheStatus)
{
    TempDir folder;
    const Image scanned = writeNoteForScanner(folder, true);
    runScannerCommand({});
    ASSERT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    const QString scannedPage = page();

    struct Case {
        const char* what;
        Answers answers;
        DeviceOptions options;
        QString failure; // how the box the user sees starts, or empty
    };
    // The first two cases set no options, so they reuse the options left by the previous case or
    // by the first scan. The "unknown option" case drops the filename option entirely and sets
    // only an option the device rejects.
    const std::vector<Case> cases = {
        {"scanner list cancelled", {QString(), Answers::Acquire::Scan}, {}, {}},
        {"scan dialog cancelled", {QStringLiteral("pnm:0"), Answers::Acquire::Cancel}, {}, {}},
        {"device failure",
         {},
         {{"filename", folder.file("note.ppm").string()}, {"status-jammed", "true"}},
         QStringLiteral("Сканирование не удалось:\npnm:0: Document feeder jammed")},
        {"unknown option",
         {},
         {{"no-such-option", "1"}},
         QStringLiteral("Сканирование не удалось:\npnm:0: no option \"no-such-option\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failures.clear();
        // An empty option list means the previous options stay in force, rather than being
        // cleared.
        if (!c.options.empty())
            form.scannerKit().setDeviceOptions(c.options);
        runScannerCommand(c.answers);
        EXPECT_TRUE(sourceShown);
        if (c.failure.isEmpty())
            EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
        else
            EXPECT_TRUE(failures.size() == 1 && failures[0].startsWith(c.failure)) << failures.join(' ').toStdString();
        // The status line is reset to the same "#####" text that an early end leaves in every
        // case.
        EXPECT_EQ(status(), "#####");
        EXPECT_TRUE(form.picture() == scanned);
        EXPECT_EQ(page(), scannedPage);
        EXPECT_TRUE(form.isEnabled());
    }
}

TEST_F(MoneyFormScannerTest, ASecondClickOrACloseDeliveredDuringTheCommandWaitsForItsEnd)
{
    TempDir folder;
    writeNoteForScanner(folder, true);
    QSignalSpy exit(&form, &TMoneyForm::exitRequested);
    // Both reach the window when the command first repaints its status line.
    QMetaObject::invokeMethod(&form, &TMoneyForm::GradBtn1Click, Qt::QueuedConnection);
    QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
    startScannerCommand({});
    // The close waits while the scan is analysed.
    EXPECT_EQ(exit.count(), 0);
    waitForTheAnalysis();

    // Only one scanner list was shown, so the queued click did not start a second command.
    EXPECT_EQ(sourceDialogs.size(), 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    EXPECT_TRUE(page().contains("<td width=60>5062397</td>")) << page().toStdString();
    // The queued close is delivered only after the analysis has finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !exit.isEmpty(); }));
}

TEST_F(MoneyFormScannerTest, CancelDuringASlowScanEndsTheCommandWithinASecond)
{
    // A page at 300 dpi, one byte per read, a fifth of a second each: far
    // longer than the test waits.
    form.scannerKit().setDeviceOptions({{"br-x", "200"}, {"br-y", "200"}, {"resolution", "300"},
                                        {"read-limit", "true"}, {"read-limit-size", "1"},
                                        {"read-delay", "true"}, {"read-delay-duration", "200000"}});
    runScannerCommand({QStringLiteral("test:0"), Answers::Acquire::CancelWhileScanning});
    // If the time is still the default value, the CancelWhileScanning branch never clicked Cancel.
    ASSERT_NE(cancelled, Clock::time_point{}) << "the scan was not under way";
    EXPECT_LT(commandEnded - cancelled, std::chrono::seconds(1));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(' ').toStdString();
    EXPECT_EQ(status(), "#####");
    // Nothing was scanned, so the picture is empty and the result page is the program's empty
    // page, not the previous one.
    EXPECT_TRUE(form.picture().empty());
    EXPECT_EQ(page(), QString::fromStdString(emptyPage(ProgramPath.toStdString())));
    EXPECT_TRUE(form.isEnabled());
}

} // namespace
} // namespace kvindo::app
