#include "cli/InterruptWatcher.h"

#include <pthread.h>

#include <cstdlib>
#include <ctime>

namespace kvindo::cli {

namespace {

sigset_t interruptSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    return set;
}

// Ends the process the way an unhandled SIGINT does, so that the shell sees
// an interrupted program.
[[noreturn]] void endByInterrupt()
{
    ::signal(SIGINT, SIG_DFL);
    const sigset_t set = interruptSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGINT);
    std::_Exit(128 + SIGINT);
}

} // namespace

InterruptWatcher::InterruptWatcher(std::function<bool()> onInterrupt) : m_onInterrupt(std::move(onInterrupt))
{
    struct sigaction current{};
    if (::sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    m_watching = true;
    const sigset_t set = interruptSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_previousMask);
    m_thread = std::thread([this] { watch(); });
}

InterruptWatcher::~InterruptWatcher()
{
    if (!m_watching)
        return;
    m_stop = true;
    m_thread.join();
    // An interrupt that came after the watcher stopped is delivered here.
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void InterruptWatcher::watch()
{
    const sigset_t set = interruptSet();
    // Short waits, so that the destructor is not kept waiting.
    const timespec tick{0, 50'000'000};
    bool dealtWith = false;
    while (!m_stop) {
        if (sigtimedwait(&set, nullptr, &tick) != SIGINT)
            continue;
        if (!dealtWith && m_onInterrupt()) {
            dealtWith = true;
            continue;
        }
        endByInterrupt();
    }
}

} // namespace kvindo::cli
