#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>
#include <utility>

namespace kvindo::app {

// The one thread every SANE call of the desktop program runs on. SANE says
// nothing about threads, so the device list, opening a device, its options,
// the scan and closing all happen here, one job after the other; only a
// scan's cancel comes from the window's thread. The thread keeps SANE
// initialised from its first job until the worker goes, so backends load
// once per program run, not once per scan.
class ScannerWorker {
public:
    // What keeps SANE started while it lives: a scanner::SaneSession. Tests
    // give their own to see where it is made and where it goes.
    using SessionStart = std::function<std::shared_ptr<void>()>;

    ScannerWorker();
    explicit ScannerWorker(SessionStart startSession);
    // Lets the jobs still queued run, then ends SANE on the thread, as the
    // last of its jobs.
    ~ScannerWorker();

    ScannerWorker(const ScannerWorker&) = delete;
    ScannerWorker& operator=(const ScannerWorker&) = delete;

    // Queues a job; jobs run in the order queued. A job may take a
    // QPromise<T>& as its only parameter to report progress.
    template <typename Job>
    auto run(Job&& job)
    {
        return QtConcurrent::run(&m_pool, std::forward<Job>(job));
    }

    // On the worker's thread only: starts SANE for this thread's jobs if no
    // earlier job did. Throws scanner::ScannerError.
    void keepSaneSession();

private:
    QThreadPool m_pool;
    SessionStart m_startSession;
    std::shared_ptr<void> m_session; // touched on the worker's thread only
};

} // namespace kvindo::app
