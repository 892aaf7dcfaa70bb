#pragma once

#include <QFont>
#include <QString>

// The form's fonts by the names it was designed with ("MS Sans Serif", "Arial") and their
// character height in pixels. Both names map to Liberation Sans, whose widths match them,
// so what the player sees does not depend on what else the desktop has installed.
QFont formFont(const QString& family, int pixelHeight, bool bold);
