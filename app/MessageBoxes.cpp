/*
 * Builds the texts of the error and About boxes and shows each one as a modal plain-text box that
 * returns once it is closed.
 */
#include "app/MessageBoxes.h"

#include "app/KvindoDemo.h"

#include <QMessageBox>

namespace kvindo::app {

QString failureMessage(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Text that is blank after trimming gives the unknown-failure text, so "  Disk full " becomes
    // "Disk full." and "Done." stays as it is.
    if (trimmed.isEmpty())
        return QString::fromUtf8(UnknownFailureText) + u'.';
    return trimmed.endsWith(u'.') ? trimmed : trimmed + u'.';
}

QString noResourcesMessage()
{
    return QStringLiteral("TBitMap: Нет ресурсов для загрузки изображения!");
}

void showFailureBox(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(ApplicationTitle), message, QMessageBox::Ok, parent);
    // Plain text, so a message holding "<" shows as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString aboutText()
{
    // Qt breaks a message box's lines at "\n", not at a lone carriage return.
    return QStringLiteral("Kvindo Demo\n    version %1\n\n    kvindo@example.org\n      support@example.org")
        .arg(QString::fromLatin1(VersionText));
}

void showAboutBox(QWidget* parent)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("About"), aboutText(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace kvindo::app
