/*
 * Each call works through its own short-lived QSettings on the same INI file, and a changed value
 * is flushed when that temporary object is destroyed.
 */
#include "RememberedChoices.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

QString choicesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/brindel/brindel.conf");
}

const QString cellSoundsKey = QStringLiteral("sonido/casillas");

} // namespace

bool rememberedCellSounds()
{
    return QSettings(choicesFile(), QSettings::IniFormat).value(cellSoundsKey, false).toBool();
}

void rememberCellSounds(bool on)
{
    QSettings(choicesFile(), QSettings::IniFormat).setValue(cellSoundsKey, on);
}
