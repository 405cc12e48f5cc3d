#include "scanner/ScannerList.h"

#include "scanner/SaneSession.h"
#include "scanner/ScannerError.h"

#include <sane/sane.h>

namespace kvindo::scanner {

namespace {

std::string text(SANE_String_Const s)
{
    return s ? std::string(s) : std::string();
}

} // namespace

std::vector<DeviceInfo> listScanners(bool localOnly)
{
    // The list SANE hands out lives until sane_exit: copy it while the
    // session holds the library open.
    SaneSession session;
    const SANE_Device** devices = nullptr;
    const SANE_Status status = sane_get_devices(&devices, localOnly ? SANE_TRUE : SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        throw ScannerError(std::string("SANE: ") + sane_strstatus(status));
    std::vector<DeviceInfo> result;
    for (const SANE_Device** d = devices; d && *d; ++d)
        result.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    return result;
}

} // namespace kvindo::scanner
