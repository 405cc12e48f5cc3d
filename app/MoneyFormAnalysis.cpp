// The analysis of the file and scanner commands on a worker thread: the
// window keeps repainting while it runs, under the hourglass with the
// commands disabled, and shows its result when it ends.
#include "app/MoneyForm.h"

#include <QtConcurrent/QtConcurrentRun>

namespace kvindo::app {

bool TMoneyForm::analysing() const
{
    return m_analysis != nullptr;
}

void TMoneyForm::startAnalysis(std::function<NoteAnalysis()> work, std::function<void(NoteAnalysis&)> show)
{
    m_analysis = std::make_unique<RunningAnalysis>(*this, std::move(show));
    setCommandsEnabled(false);
    auto* watcher = new QFutureWatcher<NoteAnalysis>(this);
    m_analysis->watcher = watcher;
    connect(watcher, &QFutureWatcher<NoteAnalysis>::finished, this, [this, watcher] { finishAnalysis(watcher); });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

// The analysis counts as running until the commands are enabled again and
// a failure has been reported: a click or a close delivered while the
// status line repaints or the failure box is up waits as during the work.
void TMoneyForm::finishAnalysis(QFutureWatcher<NoteAnalysis>* watcher)
{
    watcher->deleteLater();
    NoteAnalysis analysis = watcher->future().takeResult();
    m_analysis->show(analysis);
    setCommandsEnabled(true);
    // The box comes after the hourglass is gone.
    m_analysis->wait.reset();
    if (!analysis.error.empty())
        reportFailure(QString::fromStdString(analysis.error));
    m_analysis.reset();
    emit analysisFinished();
}

// The window goes while an analysis runs (the program ends): it is waited
// for and its result dropped.
void TMoneyForm::stopAnalysis()
{
    if (!m_analysis)
        return;
    QFutureWatcher<NoteAnalysis>* watcher = m_analysis->watcher;
    disconnect(watcher, nullptr, this, nullptr);
    watcher->waitForFinished();
    m_closeWaiting = false;
    m_analysis.reset();
}

} // namespace kvindo::app
