/*
 * Builds the scanner chooser. The constructor lays out a busy bar and a disabled list, then queues
 * one job on the worker's thread. That job starts SANE if needed and lists the scanners, turning
 * any std::exception into the result's error text. When the future finishes, searchFinished either
 * rejects the dialog with a problem text (on an error or when no devices are found) or fills and
 * enables the list. The OK button follows selectedDevice(), so it is enabled only while a listed
 * item is both current and selected.
 */
#include "app/ScanSourceDialog.h"

#include "app/ScannerWorker.h"
#include "app/UiFonts.h"
#include "scanner/ScannerError.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace kvindo::app {

QString deviceLabel(const scanner::DeviceInfo& device)
{
    // Joins vendor and model with one space; simplified() trims and collapses whitespace, so empty
    // vendor and model give an empty text and the bare SANE name is used instead. For example,
    // vendor "V", model "M" and name "dev:0" read "V M (dev:0)".
    QString text = QString::fromStdString(device.vendor + ' ' + device.model).simplified();
    if (text.isEmpty())
        text = QString::fromStdString(device.name);
    else
        text += QStringLiteral(" (%1)").arg(QString::fromStdString(device.name));
    return text;
}

ScanSourceDialog::ScanSourceDialog(ScannerWorker& worker, QString preferred, QWidget* parent)
    : QDialog(parent), m_preferred(std::move(preferred))
{
    setWindowTitle(QStringLiteral("Выбор сканера"));
    setFont(uiFont());
    setMinimumWidth(380);

    m_label = new QLabel(QStringLiteral("Поиск сканеров…"), this);
    m_busy = new QProgressBar(this);
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator, since the search
    // reports no progress.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("devices"));
    // Stays disabled until searchFinished fills it, so nothing can be chosen while the search
    // runs.
    m_list->setEnabled(false);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Выбрать"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_busy);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ScanSourceDialog::updateButtons);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(&m_search, &QFutureWatcher<ScannerSearch>::finished, this, &ScanSourceDialog::searchFinished);
    // Disables OK from the start, because nothing is selected yet.
    updateButtons();

    // The job captures the worker by reference, so the worker must outlive it; the result comes
    // back to searchFinished through the m_search watcher.
    m_search.setFuture(worker.run([&worker] {
        ScannerSearch search;
        try {
            worker.keepSaneSession();
            search.devices = scanner::listScanners();
        } catch (const std::exception& e) {
            // Failures become text instead of escaping the worker's thread, which lets
            // searchFinished tell a failed search from an empty list.
            search.error = e.what();
        }
        return search;
    }));
}

QString ScanSourceDialog::selectedDevice() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // A current item can exist without being selected, and then no device is reported.
    if (!item || !item->isSelected())
        return {};
    // The item carries the SANE device name under Qt::UserRole, not the label it displays.
    return item->data(Qt::UserRole).toString();
}

void ScanSourceDialog::searchFinished()
{
    const ScannerSearch search = m_search.result();
    m_busy->hide();
    if (!search.error.empty()) {
        m_problem = QStringLiteral("Не удалось получить список сканеров:\n%1")
                        .arg(QString::fromStdString(search.error));
        // Rejecting with m_problem set lets callers tell this case from a user's cancel, where
        // m_problem stays empty.
        reject();
        return;
    }
    if (search.devices.empty()) {
        m_problem = QStringLiteral("Сканер не найден.\nПроверьте, что сканер подключён и включён и что "
                                   "SANE его видит (например, «scanimage -L»).");
        reject();
        return;
    }
    for (const scanner::DeviceInfo& device : search.devices) {
        auto* item = new QListWidgetItem(deviceLabel(device), m_list);
        const QString name = QString::fromStdString(device.name);
        item->setData(Qt::UserRole, name);
        item->setToolTip(QString::fromStdString(device.type));
        // The first item is selected while it is the only one; a later item matching m_preferred
        // then takes over the selection. If no item matches, the first one stays selected.
        if (name == m_preferred || m_list->count() == 1)
            m_list->setCurrentItem(item);
    }
    m_label->setText(QStringLiteral("Выберите сканер:"));
    m_list->setEnabled(true);
    m_list->setFocus();
    // Enables OK when the loop above selected an item.
    updateButtons();
}

void ScanSourceDialog::updateButtons()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!selectedDevice().isEmpty());
}

} // namespace kvindo::app
