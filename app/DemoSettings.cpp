/*
 * Reads and writes the one choice kept between runs. Each call opens a new QSettings in the user's
 * scope, so nothing is held between calls.
 */
#include "app/DemoSettings.h"

#include <QSettings>

namespace kvindo::app {
namespace {

const QString RefinedReadingKey = QStringLiteral("refinedReading");

QSettings demoSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kvindo"),
                     QStringLiteral("kvindo-demo"));
}

} // namespace

bool refinedReadingSetting()
{
    return demoSettings().value(RefinedReadingKey, true).toBool();
}

void keepRefinedReadingSetting(bool on)
{
    demoSettings().setValue(RefinedReadingKey, on);
}

} // namespace kvindo::app
