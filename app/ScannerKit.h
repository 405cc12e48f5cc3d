#pragma once

#include "app/AcquireDialog.h"
#include "app/ScannerWorker.h"
#include "scanner/ScanResult.h"

#include <QString>

#include <functional>

class QWidget;

namespace kvindo::app {

// The scanner operations the scanner command uses, on SANE: choose a
// device, then acquire one image from it. Every SANE call runs on the kit's
// scanner thread while the dialogs keep the window responsive. Problems the
// user must hear of (no scanner, SANE's errors) go to the reporter.
class ScannerKit {
public:
    explicit ScannerKit(std::function<void(const QString&)> reporter);

    void setReporter(std::function<void(const QString&)> reporter) { m_reporter = std::move(reporter); }

    // Options set on the device by their SANE names whenever it is opened,
    // before the person's choices (e.g. the file of SANE's pnm device).
    void setDeviceOptions(DeviceOptions options) { m_options = std::move(options); }

    // The device chooser, parented to the window. True when the user chose
    // a device; false on cancel, and when none was found or the search
    // failed, which the reporter has then been told.
    bool selectImageSource(QWidget* parent);

    // The chosen device's scan dialog, parented to the window, which waits
    // disabled meanwhile. Scanned: the image. Failed: the reporter has been
    // told. Cancelled: nothing more. OutOfMemory: the image could not be
    // made; the caller tells the user.
    [[nodiscard]] scanner::ScanResult acquireNativeImage(QWidget* parent);

    // The device chosen last.
    [[nodiscard]] const QString& source() const noexcept { return m_source; }

private:
    std::function<void(const QString&)> m_reporter;
    DeviceOptions m_options;
    QString m_source;
    ScannerWorker m_worker;
};

} // namespace kvindo::app
