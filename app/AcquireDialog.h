#pragma once

#include "scanner/ScanResult.h"
#include "scanner/ScannerOptions.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QSpinBox;

namespace kvindo::app {

class ScannerWorker;
struct OpenDevice;

// Options set on a device by their SANE names, before the person's choices.
using DeviceOptions = std::vector<std::pair<std::string, std::string>>;

// What opening a device gave: its settings, or why it failed.
struct OpenedDevice {
    scanner::ScannerSettings settings;
    std::string error;
};

// The scan of one image from a chosen device. Opens the device on the
// scanner thread, offers the options that matter to a person (resolution,
// mode, the source where there are several), scans with a progress bar and
// a Cancel button, and ends with the result: accepted with the image,
// rejected when cancelled or failed (result() says which and why).
class AcquireDialog : public QDialog {
    Q_OBJECT
public:
    AcquireDialog(ScannerWorker& worker, QString device, DeviceOptions presets, QWidget* parent);
    // Closes the device on the scanner thread.
    ~AcquireDialog() override;

    // The scan, once the dialog has ended. Cancelled when the user ended it.
    [[nodiscard]] scanner::ScanResult takeResult() { return std::move(m_result); }

    // Starts the scan with the options shown, as the "Сканировать" button does.
    void startScan();
    [[nodiscard]] bool scanning() const noexcept { return m_stage == Stage::Scanning; }

    // A cancel while the scan runs asks the device to stop and closes once it
    // has; otherwise the dialog closes at once.
    void reject() override;

private:
    enum class Stage { Opening, Ready, Scanning, Done };

    void deviceOpened();
    void scanFinished();
    void showProgress(int value);
    void finish(scanner::ScanResult result);

    ScannerWorker& m_worker;
    QString m_device;
    std::shared_ptr<OpenDevice> m_open;
    Stage m_stage = Stage::Opening;
    scanner::ScanResult m_result{scanner::ScanOutcome::Cancelled, {}, {}};
    scanner::ScannerSettings m_settings;

    QLabel* m_label = nullptr;
    QFormLayout* m_form = nullptr;
    QComboBox* m_resolutionList = nullptr;
    QSpinBox* m_resolutionRange = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_source = nullptr;
    QProgressBar* m_progress = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QFutureWatcher<OpenedDevice> m_opening;
    QFutureWatcher<scanner::ScanResult> m_scan;
};

// A device's mode as a person reads it: the usual SANE mode names in
// Russian, others as the device names them.
[[nodiscard]] QString modeLabel(const std::string& mode);

} // namespace kvindo::app
