/*
 * Runs one scan as a dialog that moves through the stages Opening, Ready, Scanning and Done. The
 * constructor queues a job on the worker that opens the device into the shared OpenDevice, applies
 * the presets and reads the device's settings. deviceOpened then builds the resolution, mode and
 * source controls from those settings and enables the scan button. startScan collects only the
 * values the person changed and queues a second job that sets them and scans, reporting progress
 * through a QPromise that the m_scan watcher passes on to the bar. Each way the dialog ends goes
 * through finish, which stores the result and accepts only when the result says something was
 * scanned.
 */
#include "app/AcquireDialog.h"

#include "app/ScannerWorker.h"
#include "app/UiFonts.h"
#include "scanner/ScannerDevice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace kvindo::app {

// The device, made, used and closed on the scanner thread; the dialog only
// cancels its scan from the window's thread.
struct OpenDevice {
    // Null until the open job succeeds, and null again after a failed open or the destructor's
    // closing job. Jobs reach it only through the shared OpenDevice, so it stays usable by queued
    // jobs after the dialog is gone.
    std::unique_ptr<scanner::ScannerDevice> device;
};

namespace {

// The bar and the scan job's promise both count 0..1000, so one step is a tenth of a percent.
constexpr int ProgressSteps = 1000;

// With 'g' and six significant digits, 300.0 prints as "300 dpi" and 75.5 as "75.5 dpi".
QString dpiText(double dpi)
{
    return QStringLiteral("%1 dpi").arg(dpi, 0, 'g', 6);
}

// Ten significant digits keep whole values free of a decimal point, so 600.0 is passed to
// setOption as "600".
std::string optionText(double value)
{
    return QString::number(value, 'g', 10).toStdString();
}

} // namespace

// The comparison ignores case, so "color" and "COLOR" get the same label. Any other name, the
// empty one included, comes back unchanged.
QString modeLabel(const std::string& mode)
{
    const QString name = QString::fromStdString(mode);
    if (name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Цветное");
    if (name.compare(QLatin1String("Gray"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Оттенки серого");
    if (name.compare(QLatin1String("Lineart"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Чёрно-белое");
    return name;
}

// The form starts empty and the scan button disabled. The options appear only once the open job
// reports back through m_opening.
AcquireDialog::AcquireDialog(ScannerWorker& worker, QString device, DeviceOptions presets, QWidget* parent)
    : QDialog(parent), m_worker(worker), m_device(std::move(device)), m_open(std::make_shared<OpenDevice>())
{
    setWindowTitle(QStringLiteral("Сканирование: %1").arg(m_device));
    setFont(uiFont());
    setMinimumWidth(420);

    m_label = new QLabel(QStringLiteral("Подключение к сканеру %1…").arg(m_device), this);
    auto* options = new QWidget(this);
    m_form = new QFormLayout(options);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, ProgressSteps);
    m_progress->setValue(0);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* scan = m_buttons->button(QDialogButtonBox::Ok);
    scan->setText(QStringLiteral("Сканировать"));
    // Enabled by deviceOpened, and only after the device opened without error.
    scan->setEnabled(false);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(options);
    layout->addWidget(m_progress);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &AcquireDialog::startScan);
    // Goes to the overridden reject, which decides by the stage whether to cancel a running scan
    // or close.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &AcquireDialog::reject);
    connect(&m_opening, &QFutureWatcher<OpenedDevice>::finished, this, &AcquireDialog::deviceOpened);
    connect(&m_scan, &QFutureWatcher<scanner::ScanResult>::finished, this, &AcquireDialog::scanFinished);
    // Lets the scan job switch the bar into its busy mode by setting the range to 0..0.
    connect(&m_scan, &QFutureWatcher<scanner::ScanResult>::progressRangeChanged, m_progress,
            &QProgressBar::setRange);
    connect(&m_scan, &QFutureWatcher<scanner::ScanResult>::progressValueChanged, this,
            &AcquireDialog::showProgress);

    // The job captures the shared OpenDevice and copies of the name and presets, but no pointer to
    // the dialog, so it can finish after the dialog has closed.
    m_opening.setFuture(m_worker.run(
        [&worker, open = m_open, name = m_device.toStdString(), presets = std::move(presets)] {
            OpenedDevice opened;
            try {
                worker.keepSaneSession();
                open->device = std::make_unique<scanner::ScannerDevice>(name);
                // Runs before the presets, so a preset "resolution" overrides the preferred one.
                open->device->choosePreferredResolution();
                for (const auto& [option, value] : presets)
                    open->device->setOption(option, value);
                // Read after the presets, so the form shows the values the presets gave.
                opened.settings = open->device->settings();
            } catch (const std::exception& e) {
                // A failure at any step drops the half-configured device, so the error is the only
                // thing the dialog receives.
                open->device.reset();
                opened.error = e.what();
            }
            return opened;
        }));
}

AcquireDialog::~AcquireDialog()
{
    // Queued behind any job still using the device, so it closes after them.
    m_worker.run([open = std::move(m_open)] { open->device.reset(); });
}

void AcquireDialog::deviceOpened()
{
    // A cancel while opening has already finished the dialog, but this watcher still fires when
    // the job ends; the stage check ignores that late result.
    if (m_stage != Stage::Opening)
        return;
    OpenedDevice opened = m_opening.result();
    if (!opened.error.empty()) {
        // An open error becomes a Failed result, and finish closes the dialog with it.
        finish({scanner::ScanOutcome::Failed, {}, opened.error});
        return;
    }
    m_settings = std::move(opened.settings);
    // With no resolution option there is no resolution control, and startScan then leaves
    // resolution alone.
    if (const auto& resolution = m_settings.resolution) {
        if (resolution->isRange()) {
            m_resolutionRange = new QSpinBox(this);
            // The spin box holds whole numbers: a range of 74.5..600.7 becomes 75..600, since ceil
            // and floor keep both ends inside the device's range. A step of 0 or 0.4 rounds to 0,
            // which is raised to 1.
            m_resolutionRange->setRange(static_cast<int>(std::ceil(resolution->min)),
                                        static_cast<int>(std::floor(resolution->max)));
            m_resolutionRange->setSingleStep(std::max(1, static_cast<int>(std::lround(resolution->step))));
            m_resolutionRange->setSuffix(QStringLiteral(" dpi"));
            m_resolutionRange->setValue(static_cast<int>(std::lround(resolution->current)));
            m_form->addRow(QStringLiteral("Разрешение:"), m_resolutionRange);
        } else {
            m_resolutionList = new QComboBox(this);
            // Each entry keeps its dpi as data. The device's current value is selected on an exact
            // match; with no match, the first entry added stays selected.
            for (double dpi : resolution->values) {
                m_resolutionList->addItem(dpiText(dpi), dpi);
                if (dpi == resolution->current)
                    m_resolutionList->setCurrentIndex(m_resolutionList->count() - 1);
            }
            m_form->addRow(QStringLiteral("Разрешение:"), m_resolutionList);
        }
    }
    if (!m_settings.modes.empty()) {
        m_mode = new QComboBox(this);
        for (const std::string& mode : m_settings.modes) {
            // Shows the Russian label but stores the device's own name as data, and startScan
            // compares and sends that name.
            m_mode->addItem(modeLabel(mode), QString::fromStdString(mode));
            if (mode == m_settings.mode)
                m_mode->setCurrentIndex(m_mode->count() - 1);
        }
        m_form->addRow(QStringLiteral("Режим:"), m_mode);
    }
    // A single source gets no control, so m_source stays null and startScan never sets "source".
    if (m_settings.sources.size() > 1) {
        m_source = new QComboBox(this);
        for (const std::string& source : m_settings.sources) {
            m_source->addItem(QString::fromStdString(source), QString::fromStdString(source));
            if (source == m_settings.source)
                m_source->setCurrentIndex(m_source->count() - 1);
        }
        m_form->addRow(QStringLiteral("Источник:"), m_source);
    }
    m_label->setText(QStringLiteral("Положите купюру на стекло сканера\nи нажмите «Сканировать»."));
    m_stage = Stage::Ready;
    QPushButton* scan = m_buttons->button(QDialogButtonBox::Ok);
    scan->setEnabled(true);
    scan->setDefault(true);
    scan->setFocus();
    // Room for the options and the two lines of the instruction.
    adjustSize();
}

void AcquireDialog::startScan()
{
    // startScan is public and also tied to the button. Outside Ready it does nothing, so a second
    // press cannot queue a second scan.
    if (m_stage != Stage::Ready)
        return;
    // Mode and source first: on some devices they change what resolutions
    // are offered. Only what the person changed is set.
    DeviceOptions choices;
    if (m_mode && m_mode->currentData().toString().toStdString() != m_settings.mode)
        choices.emplace_back("mode", m_mode->currentData().toString().toStdString());
    if (m_source && m_source->currentData().toString().toStdString() != m_settings.source)
        choices.emplace_back("source", m_source->currentData().toString().toStdString());
    if (m_settings.resolution) {
        // The comparison is exact. With the device at 300 dpi, choosing 300 sends nothing, while
        // choosing 600 adds ("resolution", "600").
        const double dpi = m_resolutionRange ? m_resolutionRange->value() : m_resolutionList->currentData().toDouble();
        if (dpi != m_settings.resolution->current)
            choices.emplace_back("resolution", optionText(dpi));
    }

    // Set before the job is queued, so a cancel from now on asks the device to stop instead of
    // closing the dialog.
    m_stage = Stage::Scanning;
    for (QWidget* control : {static_cast<QWidget*>(m_resolutionList), static_cast<QWidget*>(m_resolutionRange),
                             static_cast<QWidget*>(m_mode), static_cast<QWidget*>(m_source)})
        if (control)
            control->setEnabled(false);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_label->setText(QStringLiteral("Сканирование…"));
    // Ready is reached only after a successful open, so device is set when this job runs. The
    // choices are copied into the job.
    m_scan.setFuture(m_worker.run([open = m_open, choices](QPromise<scanner::ScanResult>& promise) {
        scanner::ScannerDevice& device = *open->device;
        try {
            for (const auto& [option, value] : choices)
                device.setOption(option, value);
        } catch (const std::exception& e) {
            // An option the device refuses ends the job with a Failed result and no scan;
            // scanFinished then hands that result to finish.
            promise.addResult(scanner::ScanResult{scanner::ScanOutcome::Failed, {}, e.what()});
            return;
        }
        // Makes the switch to the busy bar happen once, on the first callback with an unknown
        // length.
        bool lengthKnown = true;
        promise.setProgressRange(0, ProgressSteps);
        promise.addResult(device.scan([&](std::uint64_t read, std::uint64_t expected) {
            if (expected == 0) {
                // A hand scanner: the length is known at the end only.
                if (lengthKnown)
                    promise.setProgressRange(0, 0);
                lengthKnown = false;
                return;
            }
            // The product is taken in 64 bits, and min caps it at 1000 if more is read than
            // expected. For example, 1,500,000 of 6,000,000 bytes gives 1500000*1000/6000000 =
            // 250.
            promise.setProgressValue(static_cast<int>(std::min<std::uint64_t>(ProgressSteps, read * ProgressSteps / expected)));
        }));
    }));
}

void AcquireDialog::showProgress(int value)
{
    // In busy mode the maximum is 0, and values are ignored so the bar keeps its animation.
    if (m_progress->maximum() > 0)
        m_progress->setValue(value);
}

void AcquireDialog::reject()
{
    switch (m_stage) {
    case Stage::Scanning:
        // Closed when the scan has stopped; a second request changes nothing.
        if (m_buttons->button(QDialogButtonBox::Cancel)->isEnabled()) {
            m_buttons->button(QDialogButtonBox::Cancel)->setEnabled(false);
            m_label->setText(QStringLiteral("Отмена сканирования…"));
            m_open->device->cancel();
        }
        return;
    case Stage::Opening:
    case Stage::Ready:
        // While opening, the open job keeps running; its result is ignored by deviceOpened's stage
        // check, and the destructor's close job is queued behind it.
        finish({scanner::ScanOutcome::Cancelled, {}, {}});
        return;
    case Stage::Done:
        // After finish, a further reject only closes the dialog as usual.
        QDialog::reject();
        return;
    }
}

void AcquireDialog::scanFinished()
{
    // Each path of the scan job adds one result, either the option failure or the scan's own, and
    // it is moved out here.
    finish(m_scan.future().takeResult());
}

void AcquireDialog::finish(scanner::ScanResult result)
{
    // Set first, so any later reject goes straight to the base class. finish calls QDialog::reject
    // directly, past the override.
    m_stage = Stage::Done;
    m_result = std::move(result);
    if (m_result.scanned())
        accept();
    else
        QDialog::reject();
}

} // namespace kvindo::app
