#include "scanner/ScannerDevice.h"

#include "scanner/ScannerError.h"

#include <sane/sane.h>

#include <new>

namespace kvindo::scanner {

ScannerDevice::ScannerDevice(const std::string& name) : m_name(name)
{
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD)
        throw ScannerError(failure(status));
    m_handle = handle;
}

ScannerDevice::~ScannerDevice()
{
    sane_close(m_handle);
}

std::string ScannerDevice::failure(int status) const
{
    return m_name + ": " + sane_strstatus(static_cast<SANE_Status>(status));
}

ScanResult ScannerDevice::scan(const ScanProgress& progress)
{
    {
        std::lock_guard lock(m_cancelMutex);
        m_scanning = true;
    }
    ScanResult result;
    // A cancel that came before the scan started stops it before it begins:
    // a person who pressed Cancel while the scan was being set up means it.
    if (!m_cancelled) {
        try {
            result = acquire(progress);
        } catch (const std::bad_alloc&) {
            result = {ScanOutcome::OutOfMemory, {}, m_name + ": not enough memory for the scanned image"};
        }
    }
    // Ends the scan for the backend (and a feeder's batch) in every case.
    {
        std::lock_guard lock(m_cancelMutex);
        m_scanning = false;
        sane_cancel(m_handle);
    }
    // The request is used up: the next scan starts afresh.
    if (m_cancelled.exchange(false) && result.outcome != ScanOutcome::OutOfMemory)
        result = {ScanOutcome::Cancelled, {}, {}};
    return result;
}

void ScannerDevice::cancel() noexcept
{
    m_cancelled = true;
    std::lock_guard lock(m_cancelMutex);
    if (m_scanning)
        sane_cancel(m_handle);
}

} // namespace kvindo::scanner
