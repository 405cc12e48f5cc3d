#pragma once

#include "engine/Image.h"

#include <string>

namespace kvindo::scanner {

enum class ScanOutcome {
    Scanned,     // image holds the scan
    Cancelled,   // the scan was cancelled; no image
    Failed,      // error holds the device and SANE's reason
    OutOfMemory, // the image did not fit in memory; error says how big it was
};

struct ScanResult {
    ScanOutcome outcome = ScanOutcome::Failed;
    Image image;
    std::string error;

    [[nodiscard]] bool scanned() const noexcept { return outcome == ScanOutcome::Scanned; }
};

} // namespace kvindo::scanner
