/*
 * Shows a one-button box from the stack, blocking its caller in a nested event loop.
 */
#include "MessageBox.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

void showModalMessage(const QString& text, const QString& caption)
{
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.setWindowModality(Qt::ApplicationModal);
    if (const QWidget* active = QApplication::activeWindow())
        box.setScreen(active->screen());
    // Comes before exec, because the centring is triggered by the box's show event.
    centreWhenShown(box);
    box.exec();
}
