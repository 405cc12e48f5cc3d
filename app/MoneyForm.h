#pragma once

#include "app/NoteAnalysis.h"
#include "app/SecondReader.h"
#include "app/WaitCursor.h"
#include "batch/BatchRun.h"
#include "engine/BuiltinEtalon.h"
#include "engine/Image.h"

#include <QDateTime>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;

namespace kvindo::app {

class CollapsibleSplitter;
class DragPanel;
class FolderFilePanel;
class GradBtn;
class HtmlView;
class JetButton;
class PictureView;
struct PictureMark;
class ScannerKit;
class TProgressForm;

// What a batch run's worker hands back: the summary, or why the run failed,
// and whether it read the refined way.
struct BatchOutcome {
    BatchSummary summary;
    std::string error;
    bool refined = false;
};

// The main window: a frameless window with its own title bar (drag to move,
// About, minimise, exit), the command bar, the folder tree and file list on
// the left, the picture and its results in the centre, the report panel on
// the right and the status line at the bottom. It holds the engine's
// reference glyphs from its creation until it closes.
class TMoneyForm : public QWidget {
    Q_OBJECT
public:
    // progress: the progress window of batch runs; programPath: the path
    // the pages' resource addresses name (the program's own executable).
    TMoneyForm(TProgressForm* progress, QString programPath, QWidget* parent = nullptr);
    ~TMoneyForm() override;

    // Shows the failure of a command; by default a message box titled
    // "Kvindo Demo". Tests put their own.
    void setFailureReporter(std::function<void(const QString&)> reporter);

    // The picture the view shows: the file's image, marked after the file
    // command.
    [[nodiscard]] const Image& picture() const noexcept { return m_picture; }

    // The scanner operations of the scanner command.
    [[nodiscard]] ScannerKit& scannerKit() noexcept { return *m_scanner; }

    // The second reader the refined reading consults, made when a command
    // first needs it; by default the OCR library's where there is one.
    // Tests put their own, while no command runs.
    void setSecondReader(SecondReader::Maker make);

    // Handlers. The commands (file, batch, scanner) run one at a time: one
    // asked for while another works does nothing.
    void GradBtn2Click();
    // Starts the batch command over the folder selected in the tree; it runs
    // on worker threads and ends with batchFinished.
    void GradBtn3Click();
    // The scanner command: choose a scanner, scan, show the gray scan and
    // its results.
    void GradBtn1Click();
    // The file and scanner commands analyse on a worker thread: from the
    // analysis's start until its result is shown (analysisFinished), the
    // command is at work, the commands are disabled as in a batch run and
    // the hourglass shows, while the window goes on repainting.
    [[nodiscard]] bool analysing() const;
    // From the batch command's click until batchFinished. Meanwhile the
    // commands, the panels and the title bar's About and exit are disabled;
    // the status line is not.
    [[nodiscard]] bool batchRunning() const;
    void HelpClick();
    void JetButton3Click();
    void JetButton1Click();
    void ExitClick();
    void ShellListView1Click();
    void ShellListView1Change();
    void ShellListView1DblClick();

    // Components, by the names the commands use.
    DragPanel* acDragPanel1 = nullptr;
    JetButton* JetButton3 = nullptr;
    QLabel* acLabel1 = nullptr;
    JetButton* JetButton1 = nullptr;
    JetButton* JetButton2 = nullptr;
    QFrame* cxGroupBox1 = nullptr;
    GradBtn* GradBtn2 = nullptr;
    GradBtn* GradBtn3 = nullptr;
    GradBtn* GradBtn6 = nullptr;
    QCheckBox* cbReanme = nullptr;
    GradBtn* GradBtn1 = nullptr;
    GradBtn* GradBtn4 = nullptr;
    // "Уточнённое чтение": the commands show and score the refined reading;
    // kept between runs.
    QCheckBox* cbRefine = nullptr;
    GradBtn* GradBtn5 = nullptr;
    DragPanel* acDragPanel2 = nullptr;
    QLabel* acLabel3 = nullptr;
    QLabel* acLabel2 = nullptr;
    FolderFilePanel* GroupBox1 = nullptr;
    CollapsibleSplitter* cxSplitter2 = nullptr;
    CollapsibleSplitter* cxSplitter3 = nullptr;
    QGroupBox* cxGroupBox2 = nullptr;
    HtmlView* acHTMLViewer2 = nullptr;
    QWidget* Panel1 = nullptr;
    CollapsibleSplitter* cxSplitter4 = nullptr;
    QGroupBox* cxGroupBox3 = nullptr;
    PictureView* Image1 = nullptr;
    QGroupBox* cxGroupBox4 = nullptr;
    HtmlView* acHTMLViewer1 = nullptr;

signals:
    // The exit button was pressed: the program is to end.
    void exitRequested();
    // A batch run has ended: pages shown, commands enabled again.
    void batchFinished();
    // A file or scanner command's analysis has ended: its result shown or
    // its failure reported, commands enabled again.
    void analysisFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class AtWork;
    struct RunningAnalysis;

    void buildTopBar();
    void buildCommandBar();
    void buildBottomBar();
    void buildPanels();
    void FormCreate();
    void FormClose();
    void finishBatch(QFutureWatcher<BatchOutcome>* batch);
    void stopBatch();
    void setCommandsEnabled(bool enabled);
    // The second reader when the refined reading is on; null when it is off.
    [[nodiscard]] const SecondReader* refinedReader() const;
    // Runs the work on a worker thread; its result goes to show on the
    // window's thread, then a failure it gives to the failure reporter.
    void startAnalysis(std::function<NoteAnalysis()> work, std::function<void(NoteAnalysis&)> show);
    void finishAnalysis(QFutureWatcher<NoteAnalysis>* watcher);
    void stopAnalysis();
    void showFileAnalysis(const QString& fileName, NoteAnalysis& analysis);
    void showScannerAnalysis(const NoteAnalysis& analysis);

    // A command works, or a batch runs: no other command may start.
    [[nodiscard]] bool busy() const;
    // Closes the window if a close was held back while a command worked.
    void closeIfAsked();

    void setStatus(const QString& text);
    // The picture, with the marks of the analysis shown over it.
    void showPicture(const QList<PictureMark>& marks = {});
    void loadPicture(const QString& path);
    void reportFailure(const QString& message);
    // Runs a command; a failure it throws goes to the failure reporter.
    void runCommand(const std::function<void()>& command);

    TProgressForm* m_progress;
    QString m_programPath;
    Image m_picture;
    std::optional<ReferenceGlyphsLoaded> m_glyphs;
    // The gray table and the refined reading's references, built in the
    // background at start so that the first analysis does not wait for them.
    QFuture<void> m_readingPrepared;
    std::function<void(const QString&)> m_failureReporter;
    std::unique_ptr<ScannerKit> m_scanner;
    std::unique_ptr<SecondReader> m_secondReader;
    // Commands at work (AtWork), and whether a close waits for them.
    int m_atWork = 0;
    bool m_closeWaiting = false;
    // The running batch, if any, from the click to its end: its worker's
    // result, its start and the flag that stops it when the window closes.
    QFutureWatcher<BatchOutcome>* m_batch = nullptr;
    std::atomic<bool> m_stopBatch{false};
    std::uint32_t m_batchStart = 0;
    // The file or scanner command's analysis under way, if any.
    std::unique_ptr<RunningAnalysis> m_analysis;
    // The file the picture view last previewed, to read it once per change.
    struct Previewed {
        QString path;
        QDateTime modified;
        qint64 size = -1;
    } m_previewed;
};

// A command at work, for as long as it lives. A command takes one before
// anything it does can run the event loop (a status repaint, a dialog, the
// progress window), since a click, a queued call or a close can be
// delivered there: another command then does nothing, and a close is held
// back until the last command at work ends, so that it never releases what
// a command is using.
class TMoneyForm::AtWork {
public:
    explicit AtWork(TMoneyForm& form) : m_form(form) { ++m_form.m_atWork; }
    ~AtWork()
    {
        if (--m_form.m_atWork == 0)
            m_form.closeIfAsked();
    }
    AtWork(const AtWork&) = delete;
    AtWork& operator=(const AtWork&) = delete;

private:
    TMoneyForm& m_form;
};

// A file or scanner command's analysis from its start until its result is
// shown: the command is at work and the hourglass shows. The worker has a
// scan of its own; the window's picture is only touched on its thread.
struct TMoneyForm::RunningAnalysis {
    RunningAnalysis(TMoneyForm& form, std::function<void(NoteAnalysis&)> showResult)
        : atWork(form), show(std::move(showResult))
    {
    }

    AtWork atWork;
    std::optional<WaitCursor> wait{std::in_place};
    std::function<void(NoteAnalysis&)> show;
    QFutureWatcher<NoteAnalysis>* watcher = nullptr;
};

} // namespace kvindo::app
