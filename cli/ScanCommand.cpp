#include "cli/ScanCommand.h"

#include "cli/CommandLine.h"
#include "cli/InterruptWatcher.h"
#include "cli/JsonText.h"
#include "cli/ProgressBar.h"
#include "cli/ResultReport.h"
#include "cli/SecondOpinion.h"
#include "engine/BuiltinEtalon.h"
#include "io/ImageFile.h"
#include "scanner/ScannerDevice.h"
#include "scanner/ScannerError.h"
#include "scanner/ScannerList.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace kvindo::cli {

namespace {

using scanner::DeviceInfo;
using scanner::ScannerDevice;
using scanner::ScannerError;

// A scanner error's reason without the device name it starts with; the
// report names the device already.
std::string reasonOf(const std::string& device, const std::string& message)
{
    const std::string prefix = device + ": ";
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

bool isListed(const std::string& device)
{
    try {
        const std::vector<DeviceInfo> devices = scanner::listScanners();
        return std::any_of(devices.begin(), devices.end(), [&](const DeviceInfo& d) { return d.name == device; });
    } catch (const ScannerError&) {
        return false;
    }
}

// Opens the device; a name SANE does not know gets a clearer reason than the
// backend's "Invalid argument".
std::unique_ptr<ScannerDevice> openDevice(const std::string& name)
{
    try {
        return std::make_unique<ScannerDevice>(name);
    } catch (const ScannerError&) {
        if (!isListed(name))
            throw ScannerError(name + ": no such scanner (kvindo scan --list shows the scanners found)");
        throw;
    }
}

// Resolution and mode first, as asked or by default, then the other options
// in the order given: a mode can change which other options exist.
void applySettings(ScannerDevice& device, const CommandLine& line)
{
    if (line.resolution)
        device.setResolution(*line.resolution);
    else
        device.choosePreferredResolution();
    if (line.mode)
        device.chooseMode(*line.mode);
    for (const auto& [name, value] : line.deviceOptions)
        device.setOption(name, value);
}

void writeDeviceLines(std::ostream& out, const std::vector<DeviceInfo>& devices, bool json)
{
    if (json) {
        for (const DeviceInfo& d : devices)
            out << "{\"name\":" << jsonQuoted(d.name) << ",\"vendor\":" << jsonQuoted(d.vendor)
                << ",\"model\":" << jsonQuoted(d.model) << ",\"type\":" << jsonQuoted(d.type) << "}\n";
        return;
    }
    // Columns as wide as their widest entry.
    std::size_t nameWidth = 0;
    std::size_t makeWidth = 0;
    for (const DeviceInfo& d : devices) {
        nameWidth = std::max(nameWidth, d.name.size());
        makeWidth = std::max(makeWidth, d.vendor.size() + 1 + d.model.size());
    }
    for (const DeviceInfo& d : devices) {
        const std::string make = d.vendor + ' ' + d.model;
        out << d.name << std::string(nameWidth - d.name.size() + 2, ' ') << make
            << std::string(makeWidth - make.size() + 2, ' ') << d.type << '\n';
    }
}

} // namespace

int ScanCommand::run(const CommandLine& line)
{
    // Made before SANE starts, so that its backends' threads leave Ctrl-C to
    // the watcher.
    const InterruptWatcher interrupts([this] { return cancelScan(); });
    if (line.list)
        return list(line);

    FileReport report;
    std::optional<Image> image = acquire(line, report);
    if (report.file.empty()) {
        m_err << "kvindo: " << report.error << '\n';
        return 1;
    }
    if (image) {
        // The scan is kept before the analysis, which may fail on it; a scan
        // that could not be kept is still analysed.
        std::string saveError;
        if (line.save) {
            try {
                saveImage(*image, *line.save);
            } catch (const ImageFileError& e) {
                saveError = e.what();
            }
        }
        const ReferenceGlyphsLoaded glyphs;
        const std::unique_ptr<FieldOpinion> opinion = line.refine ? makeSecondOpinion() : nullptr;
        analyzeImage(*image, AnalysisSettings{.refine = line.refine, .opinion = opinion.get()}, report);
        if (!saveError.empty())
            report.error = report.error.empty() ? saveError : report.error + "; " + saveError;
    }
    return printFileReport(m_out, m_err, report, line.json) ? 0 : 1;
}

int ScanCommand::list(const CommandLine& line)
{
    const std::vector<DeviceInfo> devices = scanner::listScanners();
    if (devices.empty()) {
        // An empty list in JSON, so that a reader of the output never has
        // to tell nothing from an error.
        if (line.json)
            m_out << "[]\n";
        m_err << "kvindo: no scanner found\n";
        return 1;
    }
    writeDeviceLines(m_out, devices, line.json);
    return 0;
}

std::optional<Image> ScanCommand::acquire(const CommandLine& line, FileReport& report)
{
    std::string name;
    if (line.device) {
        name = *line.device;
    } else {
        try {
            const std::vector<DeviceInfo> devices = scanner::listScanners();
            if (devices.empty()) {
                report.error = "no scanner found";
                return std::nullopt;
            }
            name = devices.front().name;
        } catch (const ScannerError& e) {
            report.error = e.what();
            return std::nullopt;
        }
    }
    report.file = name;
    try {
        const std::unique_ptr<ScannerDevice> device = openDevice(name);
        applySettings(*device, line);
        return scanWith(*device, report);
    } catch (const ScannerError& e) {
        report.error = reasonOf(name, e.what());
        return std::nullopt;
    }
}

std::optional<Image> ScanCommand::scanWith(ScannerDevice& device, FileReport& report)
{
    std::optional<ProgressBar> bar;
    if (m_progressBar)
        bar.emplace(m_err, "KB");
    // Backends hand over a few kilobytes at a time: the bar is redrawn ten
    // times a second at most, and at the end. A hand scanner's length is not
    // known, so it has no bar.
    auto lastDrawn = std::chrono::steady_clock::time_point{};
    const auto progress = [&](std::uint64_t read, std::uint64_t expected) {
        const auto now = std::chrono::steady_clock::now();
        if (!bar || expected == 0 || (read < expected && now - lastDrawn < std::chrono::milliseconds(100)))
            return;
        lastDrawn = now;
        bar->show(static_cast<int>(read / 1024), static_cast<int>(expected / 1024));
    };
    scanner::ScanResult result;
    {
        // Ctrl-C reaches the device only while it scans, and never after the
        // device is gone, however the scan ends.
        const ScanInProgress scanning(*this, device);
        result = device.scan(progress);
    }
    if (bar)
        bar->clear();

    switch (result.outcome) {
    case scanner::ScanOutcome::Scanned:
        return std::move(result.image);
    case scanner::ScanOutcome::Cancelled:
        report.error = "scan cancelled";
        break;
    case scanner::ScanOutcome::Failed:
    case scanner::ScanOutcome::OutOfMemory:
        report.error = reasonOf(device.name(), result.error);
        break;
    }
    return std::nullopt;
}

ScanCommand::ScanInProgress::ScanInProgress(ScanCommand& command, ScannerDevice& device) : m_command(command)
{
    const std::lock_guard lock(m_command.m_scanMutex);
    m_command.m_scanning = &device;
}

ScanCommand::ScanInProgress::~ScanInProgress()
{
    const std::lock_guard lock(m_command.m_scanMutex);
    m_command.m_scanning = nullptr;
}

bool ScanCommand::cancelScan()
{
    const std::lock_guard lock(m_scanMutex);
    if (!m_scanning)
        return false;
    m_scanning->cancel();
    return true;
}

} // namespace kvindo::cli
