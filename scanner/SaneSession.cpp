/*
 * Counts live sessions under one mutex, so sane_init runs only when the count rises from zero and
 * sane_exit only when it falls back to zero.
 */
#include "scanner/SaneSession.h"

#include "scanner/ScannerError.h"

#include <sane/sane.h>

#include <mutex>
#include <string>

namespace kvindo::scanner {

namespace {

std::mutex& sessionMutex()
{
    static std::mutex mutex;
    return mutex;
}

int g_sessions = 0;

void acquire()
{
    std::lock_guard lock(sessionMutex());
    if (g_sessions == 0) {
        SANE_Int version = 0;
        const SANE_Status status = sane_init(&version, nullptr);
        // Throwing before the count rises leaves it unchanged, since no session exists whose
        // destructor would lower it.
        if (status != SANE_STATUS_GOOD)
            throw ScannerError(std::string("SANE: ") + sane_strstatus(status));
    }
    ++g_sessions;
}

} // namespace

SaneSession::SaneSession()
{
    acquire();
}

SaneSession::SaneSession(const SaneSession&)
{
    acquire();
}

SaneSession::~SaneSession()
{
    std::lock_guard lock(sessionMutex());
    if (--g_sessions == 0)
        sane_exit();
}

int SaneSession::liveSessions()
{
    std::lock_guard lock(sessionMutex());
    return g_sessions;
}

} // namespace kvindo::scanner
