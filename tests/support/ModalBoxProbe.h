#pragma once

#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What the player saw in a modal box, read while it was up. The box may be a QMessageBox
// or a plain dialog of a label and buttons.
struct SeenBox {
    QObject scope; // a box that never came up leaves no timer behind
    bool shown = false;
    QString text;
    QString caption;
    // A plain dialog reports NoIcon when none of its labels shows a picture, else Information.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool okIsDefaultAndEscape = false;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint frameCentre;
    bool closedByKey = false;
    QWidget* owner = nullptr;    // the box's parent window
    QFont textFont;              // the font its text is written in
    QImage picture;              // the box as painted
    QRect textRect;              // where the text's label lies in the box
    int accessibleRole = -1;     // QAccessible::Role as a screen reader is told it
    QString accessibleDescription; // what a screen reader may read the box from
    QStringList labelledBy;      // the texts the box reports as its own labels
    // The texts its one button reports as its labels, which a screen reader says and shows
    // with the button's name as the button takes the focus.
    QStringList buttonLabelledBy;
    bool textTiedToButton = false; // its text's label reports a relation to the button
};

// Reads the next modal box once it is up, then presses key on it; a box that ignores the
// key is closed by force, so the test fails instead of hanging.
void readNextBoxThenPress(SeenBox& seen, Qt::Key key);
