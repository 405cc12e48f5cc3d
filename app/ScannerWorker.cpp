#include "app/ScannerWorker.h"

#include "scanner/SaneSession.h"

namespace kvindo::app {

ScannerWorker::ScannerWorker() : ScannerWorker([] { return std::make_shared<scanner::SaneSession>(); })
{
}

ScannerWorker::ScannerWorker(SessionStart startSession) : m_startSession(std::move(startSession))
{
    // One thread that never expires: every job runs on the same thread.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

ScannerWorker::~ScannerWorker()
{
    // Queued behind the jobs still pending, on the thread that has run them
    // all: waiting for the pool first would take that thread away and end
    // SANE on a new one.
    run([this] { m_session.reset(); });
    m_pool.waitForDone();
}

void ScannerWorker::keepSaneSession()
{
    if (!m_session)
        m_session = m_startSession();
}

} // namespace kvindo::app
