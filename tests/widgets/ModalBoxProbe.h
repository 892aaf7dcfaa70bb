#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

// What the player saw in a modal box, read while it was up.
struct SeenBox {
    QObject scope; // a box that never came up leaves no timer behind
    bool shown = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool okIsDefaultAndEscape = false;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint frameCentre;
    bool closedByKey = false;
};

// Reads the next modal box once it is up, then presses key on it; a box that ignores the
// key is closed by force, so the test fails instead of hanging.
void readNextBoxThenPress(SeenBox& seen, Qt::Key key);
