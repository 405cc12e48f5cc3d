#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include <signal.h>

namespace kvindo::cli {

// While it exists, an interrupt of the process (Ctrl-C, SIGINT) is taken by
// a thread of the watcher's own, which calls onInterrupt there, instead of
// ending the process at once. onInterrupt returns whether it dealt with the
// interrupt (say, by cancelling a scan); when it did not, and at any further
// interrupt, the process ends as an interrupt ends it by default.
//
// A process that was started with interrupts ignored (a background job of
// a shell, nohup) keeps ignoring them: the watcher then does nothing.
//
// SIGINT is blocked on the thread that makes the watcher, and so on every
// thread started from it while the watcher lives; make the watcher before
// the threads that should not take the interrupt (a scanner backend's).
// The handler runs on an ordinary thread, so it may lock and call anything.
class InterruptWatcher {
public:
    explicit InterruptWatcher(std::function<bool()> onInterrupt);
    ~InterruptWatcher();

    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;

private:
    void watch();

    std::function<bool()> m_onInterrupt;
    bool m_watching = false;
    sigset_t m_previousMask{};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace kvindo::cli
