// The batch command: every scan of the selected folder analysed on worker
// threads, scored against its name or renamed, while the progress window
// shows how far the run has come and the window's commands wait disabled.
#include "app/FolderFilePanel.h"
#include "app/MoneyForm.h"
#include "app/ProgressForm.h"
#include "app/StatusTexts.h"
#include "app/widgets/CollapsibleSplitter.h"
#include "app/widgets/HtmlView.h"
#include "app/widgets/JetButton.h"
#include "batch/BatchFolder.h"
#include "batch/ReportPages.h"
#include "engine/Ticks.h"
#include "io/ImageFile.h"
#include "io/ImagePlugins.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <initializer_list>
#include <utility>

namespace kvindo::app {
namespace {

// At most this many failed files are named one by one in the box after a
// run; the rest are counted.
constexpr int NamedFailures = 15;

QString failedFilesMessage(const BatchSummary& summary)
{
    QStringList lines;
    int failed = 0;
    for (const BatchFileResult& file : summary.files) {
        QString line;
        if (!file.error.empty())
            line = QString::fromStdString(file.error);
        else if (!file.renameError.empty())
            line = QString::fromStdString(file.renameError);
        else
            continue;
        if (++failed <= NamedFailures)
            lines << line;
    }
    if (failed == 0)
        return {};
    if (failed > NamedFailures)
        lines << QStringLiteral("… и ещё %1").arg(failed - NamedFailures);
    return QStringLiteral("Не все файлы каталога удалось обработать:\n") + lines.join(u'\n');
}

} // namespace

bool TMoneyForm::batchRunning() const
{
    return m_batch != nullptr;
}

// A run or an analysis disables what would start a command or change what
// it works on: the command bar, the panels, About and exit. The status line
// stays enabled, so that it reads in its usual colours, and the window can
// still be moved and minimised.
void TMoneyForm::setCommandsEnabled(bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{cxGroupBox1, cxSplitter2, JetButton3, JetButton2})
        widget->setEnabled(enabled);
}

void TMoneyForm::GradBtn3Click()
{
    const QString folder = GroupBox1->selectedFolder();
    if (folder.isEmpty() || busy())
        return;
    // The run counts as going, and the commands are disabled, before the
    // status line, the listing or the progress window let the event loop
    // run: a second click delivered there starts nothing.
    const AtWork atWork(*this);
    m_batch = new QFutureWatcher<BatchOutcome>(this);
    setCommandsEnabled(false);
    m_batchStart = tickCount();
    setStatus(QString::fromStdString(folderInProgressStatus(folder.toStdString())));

    std::vector<std::string> names;
    try {
        names = listBatchFiles(folder.toStdString());
    } catch (const std::exception& e) {
        delete std::exchange(m_batch, nullptr);
        setCommandsEnabled(true);
        reportFailure(QString::fromUtf8(e.what()));
        return;
    }
    const int total = static_cast<int>(names.size());
    m_progress->SetProgress(0, total);
    m_progress->show();
    m_progress->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    loadImagePluginsOnThisThread();
    BatchOptions options;
    options.rename = cbReanme->isChecked();
    // With the refined reading on, the files are scored and named by what
    // it read; its second reader is made on the run's thread.
    const SecondReader* reader = refinedReader();
    options.refine = reader != nullptr;
    options.byRefinedReading = reader != nullptr;
    m_stopBatch = false;
    // Each file's progress reaches the window through its event queue, in
    // list order; the window may be gone by then only if the run was
    // stopped, which the guard covers.
    const QPointer<TProgressForm> progress(m_progress);
    BatchProgress report = [progress](int done, int all, const BatchFileResult&) {
        QMetaObject::invokeMethod(
            progress, [progress, done, all] { if (progress) progress->SetProgress(done, all); },
            Qt::QueuedConnection);
    };
    const ImageLoader load = [](const std::filesystem::path& file) { return loadImage(file); };

    QFutureWatcher<BatchOutcome>* batch = m_batch;
    connect(batch, &QFutureWatcher<BatchOutcome>::finished, this, [this, batch] { finishBatch(batch); });
    batch->setFuture(QtConcurrent::run([folder = folder.toStdString(), names = std::move(names), options, load,
                                        report = std::move(report), stop = &m_stopBatch, reader]() mutable {
        BatchOutcome outcome;
        outcome.refined = options.refine;
        try {
            if (reader)
                options.opinion = reader->opinion();
            outcome.summary = runBatch(folder, names, options, load, report, stop);
        } catch (const std::exception& e) {
            outcome.error = e.what();
        }
        return outcome;
    }));
}

// The run's end, from the watcher that signalled it. The run counts as going
// until the commands are enabled again: a click delivered while the status
// line repaints, or while the failure box is up, starts nothing.
void TMoneyForm::finishBatch(QFutureWatcher<BatchOutcome>* batch)
{
    batch->deleteLater();
    {
        const AtWork atWork(*this);
        const BatchOutcome outcome = batch->result();
        const BatchSummary& summary = outcome.summary;
        QString failure = QString::fromStdString(outcome.error);

        setStatus(QString::fromStdString(analysisTimeStatus(m_batchStart, tickCount())));
        if (failure.isEmpty()) {
            const std::string path = m_programPath.toStdString();
            const PageReadings readings = outcome.refined ? PageReadings::Refined : PageReadings::Faithful;
            cxGroupBox2->setTitle(QStringLiteral("Отчёт"));
            acHTMLViewer2->setPage(
                QString::fromStdString(batchReportPage(path, summary.files, summary.counts, readings)));
            acHTMLViewer1->setPage(QString::fromStdString(batchTotalsPage(path, summary.counts, readings)));
            cxSplitter2->collapse();
            cxSplitter3->expand();
            failure = failedFilesMessage(summary);
        }
        m_progress->hide();
        m_batch = nullptr;
        setCommandsEnabled(true);
        if (!failure.isEmpty())
            reportFailure(failure);
    }
    emit batchFinished();
}

void TMoneyForm::stopBatch()
{
    if (!m_batch)
        return;
    m_stopBatch = true;
    m_batch->waitForFinished();
}

} // namespace kvindo::app
