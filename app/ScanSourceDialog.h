#pragma once

#include "scanner/ScannerList.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QString>

#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QProgressBar;

namespace kvindo::app {

class ScannerWorker;

// What a search for scanners found: the devices, or why it failed.
struct ScannerSearch {
    std::vector<scanner::DeviceInfo> devices;
    std::string error;
};

// The scanner choice: searches for scanners on the scanner thread (network
// scanners can take seconds to answer), lists them and lets the user pick
// one. Accepted with a device chosen; rejected when the user cancels, when
// no scanner is found or when the search fails, problem() then saying why.
class ScanSourceDialog : public QDialog {
    Q_OBJECT
public:
    // preferred: the device chosen last time, selected again when listed.
    ScanSourceDialog(ScannerWorker& worker, QString preferred, QWidget* parent);

    [[nodiscard]] QString selectedDevice() const;
    // Why the dialog ended without a choice other than the user's cancel,
    // or empty.
    [[nodiscard]] const QString& problem() const noexcept { return m_problem; }

    // The list; for tests that answer the dialog.
    [[nodiscard]] QListWidget* deviceList() const noexcept { return m_list; }

private:
    void searchFinished();
    void updateButtons();

    QString m_preferred;
    QString m_problem;
    QLabel* m_label = nullptr;
    QProgressBar* m_busy = nullptr;
    QListWidget* m_list = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QFutureWatcher<ScannerSearch> m_search;
};

// The text a device is listed with: vendor, model and the name SANE opens.
[[nodiscard]] QString deviceLabel(const scanner::DeviceInfo& device);

} // namespace kvindo::app
