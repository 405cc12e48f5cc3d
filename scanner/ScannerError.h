#pragma once

#include <stdexcept>
#include <string>

namespace kvindo::scanner {

// A scanner operation that failed. The text names the device (or "SANE")
// and the reason, e.g. "pnm:0: Document feeder jammed".
class ScannerError : public std::runtime_error {
public:
    explicit ScannerError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace kvindo::scanner
