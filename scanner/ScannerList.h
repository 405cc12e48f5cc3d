#pragma once

#include <string>
#include <vector>

namespace kvindo::scanner {

// One scanner as SANE lists it.
struct DeviceInfo {
    std::string name;   // what ScannerDevice opens, e.g. "genesys:libusb:001:004"
    std::string vendor;
    std::string model;
    std::string type;   // e.g. "flatbed scanner"
};

// The scanners SANE finds, local and network ones. Throws ScannerError.
[[nodiscard]] std::vector<DeviceInfo> listScanners(bool localOnly = false);

} // namespace kvindo::scanner
