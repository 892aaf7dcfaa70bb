/*
 * Inspects a message box from inside its own event loop: a zero-delay timer fires once that loop
 * runs, copies the box's state into the caller's SeenBox and sends the key.
 */
#include "ModalBoxProbe.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <QtTest>

void readNextBoxThenPress(SeenBox& seen, Qt::Key key)
{
    QTimer::singleShot(0, &seen.scope, [&seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = box->isVisible();
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.okIsDefaultAndEscape = box->buttons().size() == 1
            && box->defaultButton() == box->buttons().first()
            && box->escapeButton() == box->buttons().first();
        seen.modality = box->windowModality();
        seen.frameCentre = box->frameGeometry().center();
        QTest::keyClick(box, key);
        // Has to be read before the forced close below, which hides the box too and would look
        // like a working key.
        seen.closedByKey = !box->isVisible();
        if (!seen.closedByKey)
            box->done(0);
    });
}
