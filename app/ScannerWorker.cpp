#include "app/ScannerWorker.h"

#include "scanner/SaneSession.h"

namespace kvindo::app {

ScannerWorker::ScannerWorker()
{
    // One thread that never expires: every job runs on the same thread.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

ScannerWorker::~ScannerWorker()
{
    m_pool.waitForDone();
    if (m_session) {
        run([this] { m_session.reset(); });
        m_pool.waitForDone();
    }
}

void ScannerWorker::keepSaneSession()
{
    if (!m_session)
        m_session = std::make_unique<scanner::SaneSession>();
}

} // namespace kvindo::app
