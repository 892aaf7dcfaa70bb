/*
 * Passes the call to Qt's own bell, needing a live QApplication.
 */
#include "Beep.h"

#include <QApplication>

void beep()
{
    QApplication::beep();
}
