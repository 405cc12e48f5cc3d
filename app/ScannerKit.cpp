/*
 * Runs ScannerKit's two scanner dialogs, both sharing the kit's one ScannerWorker. The chooser
 * stores the picked SANE device name in m_source, and acquisition opens that device with m_options
 * in an AcquireDialog. Problems the user must hear of go to m_reporter as text.
 */
#include "app/ScannerKit.h"

#include "app/ScanSourceDialog.h"

#include <QWidget>

namespace kvindo::app {
namespace {

// Disables the window for as long as it lives, enabling the dialog again:
// a dialog parented to the window would be disabled with it.
class DisabledWhile {
public:
    DisabledWhile(QWidget* window, QWidget* dialog) : m_window(window)
    {
        if (m_window) {
            m_window->setEnabled(false);
            dialog->setEnabled(true);
        }
    }
    ~DisabledWhile()
    {
        if (m_window)
            m_window->setEnabled(true);
    }
    DisabledWhile(const DisabledWhile&) = delete;
    DisabledWhile& operator=(const DisabledWhile&) = delete;

private:
    QWidget* m_window;
};

} // namespace

ScannerKit::ScannerKit(std::function<void(const QString&)> reporter) : m_reporter(std::move(reporter))
{
}

bool ScannerKit::selectImageSource(QWidget* parent)
{
    ScanSourceDialog dialog(m_worker, m_source, parent);
    // An accepted dialog counts as a choice only if a device is actually selected.
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedDevice().isEmpty();
    if (chosen) {
        m_source = dialog.selectedDevice();
        return true;
    }
    // A plain cancel leaves problem() empty, so nothing is reported.
    if (!dialog.problem().isEmpty())
        m_reporter(dialog.problem());
    return false;
}

scanner::ScanResult ScannerKit::acquireNativeImage(QWidget* parent)
{
    // With no device chosen yet, returns Cancelled without opening any dialog.
    if (m_source.isEmpty())
        return {scanner::ScanOutcome::Cancelled, {}, {}};
    scanner::ScanResult result;
    {
        // The braces destroy the dialog and the DisabledWhile guard before any failure is
        // reported, so the window is enabled again when the message appears.
        AcquireDialog dialog(m_worker, m_source, m_options, parent);
        const DisabledWhile disabled(parent, &dialog);
        dialog.exec();
        result = dialog.takeResult();
    }
    if (result.outcome == scanner::ScanOutcome::Failed)
        m_reporter(QStringLiteral("Сканирование не удалось:\n%1").arg(QString::fromStdString(result.error)));
    return result;
}

} // namespace kvindo::app
