#pragma once

#include "scanner/SaneSession.h"
#include "scanner/ScanResult.h"
#include "scanner/ScannerOptions.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace kvindo::scanner {

// Bytes read so far and bytes expected in all (0 when the length of the
// scan is not known, as with hand scanners).
using ScanProgress = std::function<void(std::uint64_t read, std::uint64_t expected)>;

// One open SANE device.
//
// Every call except cancel() must come from one thread, the one that scans
// (usually a worker). cancel() may come from any thread while the device is
// open; it is the only SANE call made from another thread.
class ScannerDevice {
public:
    // Opens the device by its SANE name. Throws ScannerError.
    explicit ScannerDevice(const std::string& name);
    ~ScannerDevice();

    ScannerDevice(const ScannerDevice&) = delete;
    ScannerDevice& operator=(const ScannerDevice&) = delete;

    [[nodiscard]] const std::string& name() const noexcept { return m_name; }

    // Resolution, mode and source as the device offers them now.
    [[nodiscard]] ScannerSettings settings() const;

    // Sets an option by its SANE name from text: "true"/"false" (also
    // yes/no, on/off, 1/0) for switches, numbers for integer and fixed-point
    // options, the text itself for strings. Throws ScannerError for an
    // unknown or inactive option or a value the option does not take.
    void setOption(const std::string& optionName, const std::string& value);

    // The option's value as text; throws ScannerError like setOption.
    [[nodiscard]] std::string option(const std::string& optionName) const;

    // Sets the resolution to preferredResolution() of what the device
    // offers, where it has a resolution option. Returns the dpi set, or 0.
    double choosePreferredResolution();

    // Sets the resolution in dpi. Throws ScannerError when the device has no
    // resolution option or does not offer the value; the message then lists
    // what it offers.
    void setResolution(double dpi);

    // Sets the device's mode for gray or colour scans, as findMode() picks
    // it, and returns the device's name of it. Throws ScannerError naming
    // the modes offered when none fits or the device has no mode option.
    std::string chooseMode(ColourMode wanted);

    // Scans one image. Never throws for scan problems: they come back in
    // the result.
    [[nodiscard]] ScanResult scan(const ScanProgress& progress = {});

    // Stops a scan running on another thread; that scan returns Cancelled.
    // A cancel made while no scan runs stops the next scan before it starts,
    // so a request made just before the scanning thread gets going is not
    // lost; each request stops one scan.
    void cancel() noexcept;

private:
    [[nodiscard]] int findOption(const std::string& optionName) const;
    // The message for an option the device lacks, listing those it has.
    [[nodiscard]] std::string unknownOption(const std::string& optionName) const;
    [[nodiscard]] std::string failure(int status) const;
    [[nodiscard]] ScanResult acquire(const ScanProgress& progress);

    SaneSession m_session;
    std::string m_name;
    void* m_handle = nullptr; // SANE_Handle
    std::atomic<bool> m_scanning{false};
    std::atomic<bool> m_cancelled{false};
    // Keeps the scan's closing sane_cancel and one from cancel() apart:
    // backends wait for their reader threads there, and two waits at once
    // are not safe.
    std::mutex m_cancelMutex;
};

} // namespace kvindo::scanner
