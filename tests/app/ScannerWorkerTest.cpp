// The scanner thread: SANE is started and ended on the same thread.
#include "app/ScannerWorker.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace kvindo::app {
namespace {

// A number of its own for each thread that asks. Unlike thread ids and
// QThread addresses, it is never given to a later thread.
int threadSerial()
{
    static std::atomic<int> next{0};
    thread_local const int serial = ++next;
    return serial;
}

TEST(ScannerWorker, EndsTheSessionOnTheThreadThatStartedItAfterTheJobsStillQueued)
{
    std::atomic<int> startedOn{0};
    std::atomic<int> endedOn{0};
    std::atomic<bool> queuedJobSawTheSession{false};
    {
        ScannerWorker worker([&] {
            startedOn = threadSerial();
            return std::shared_ptr<void>(new int(0), [&](int* session) {
                endedOn = threadSerial();
                delete session;
            });
        });
        worker.run([&worker] { worker.keepSaneSession(); }).waitForFinished();
        // Still queued when the worker goes.
        worker.run([&] {
            QThread::msleep(50);
            queuedJobSawTheSession = endedOn == 0;
        });
    }
    ASSERT_NE(startedOn, 0);
    EXPECT_EQ(endedOn, startedOn);
    EXPECT_TRUE(queuedJobSawTheSession);
}

} // namespace
} // namespace kvindo::app
