#pragma once

#include "scanner/ScannerDevice.h"
#include "scanner/ScannerError.h"
#include "scanner/ScannerList.h"
#include "tests/support/PnmFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kvindo::scanner::test {

// True when SANE offers the virtual device, i.e. the tests run with our
// configuration folder and the pnm and test backends are installed.
inline bool hasVirtualDevice(const std::string& name)
{
    if (!std::getenv("SANE_CONFIG_DIR"))
        return false;
    try {
        for (const DeviceInfo& d : listScanners(true))
            if (d.name == name)
                return true;
    } catch (const ScannerError&) {
    }
    return false;
}

#define KVINDO_REQUIRE_DEVICE(name)                                                                      \
    do {                                                                                                 \
        if (!::kvindo::scanner::test::hasVirtualDevice(name))                                            \
            GTEST_SKIP() << "SANE virtual device " << (name) << " is missing (libsane1, SANE_CONFIG_DIR)"; \
    } while (false)

} // namespace kvindo::scanner::test
