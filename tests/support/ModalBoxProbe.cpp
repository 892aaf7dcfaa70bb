/*
 * Arms a timer that reads whichever modal dialog is up when it fires, fills a SeenBox from it and
 * then presses a key on it. The caller arms it before opening the box, because the box's own event
 * loop is what lets the timer fire. Icon, buttons and default button are read one way for a
 * QMessageBox and another for a plain QDialog; the rest is read alike for both.
 */
#include "ModalBoxProbe.h"

#include <QAccessible>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>

namespace {

// The label that carries the message: the one with text (a QMessageBox also has
// an icon label and, hidden, labels of its own).
QLabel* textLabel(QWidget* box)
{
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            return label;
    return nullptr;
}

void readPlainDialog(SeenBox& seen, QDialog* box)
{
    seen.icon = QMessageBox::NoIcon;
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->isVisible() && !label->pixmap().isNull())
            seen.icon = QMessageBox::Information;
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        seen.buttons << button->text();
    // A dialog's Esc always rejects it, so one default button is all it takes.
    seen.okIsDefaultAndEscape = buttons.size() == 1 && buttons.first()->isDefault();
}

void readMessageBox(SeenBox& seen, QMessageBox* box)
{
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
    // All three must hold: a second button, or a lone one that is not both the default and the
    // escape button, leaves this false.
    seen.okIsDefaultAndEscape = box->buttons().size() == 1
        && box->defaultButton() == box->buttons().first()
        && box->escapeButton() == box->buttons().first();
}

} // namespace

void readNextBoxThenPress(SeenBox& seen, Qt::Key key)
{
    // The lambda writes through a reference to seen, so scope is the timer's context: when seen is
    // destroyed, a timer still waiting goes with it.
    QTimer::singleShot(0, &seen.scope, [&seen, key] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no modal dialog up, seen keeps its defaults, and shown stays false.
        if (!box)
            return;
        seen.shown = box->isVisible();
        seen.caption = box->windowTitle();
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box)) {
            seen.accessibleRole = accessible->role();
            seen.accessibleDescription = accessible->text(QAccessible::Description);
            for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
                seen.labelledBy << label->text(QAccessible::Name);
        }
        const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        // Button labels and the tie to the text are read only when there is exactly one button;
        // otherwise this is null and those fields keep their defaults.
        QAccessibleInterface* button =
            buttons.size() == 1 ? QAccessible::queryAccessibleInterface(buttons.first()) : nullptr;
        if (button) {
            for (const auto& [label, relation] : button->relations(QAccessible::Label))
                seen.buttonLabelledBy << label->text(QAccessible::Name);
        }
        if (QLabel* label = textLabel(box)) {
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label); accessible && button) {
                const auto relations = accessible->relations();
                // Relations are matched by the object behind each interface, whatever kind of
                // relation it is.
                seen.textTiedToButton = std::any_of(relations.begin(), relations.end(), [button](const auto& relation) {
                    return relation.first->object() == button->object();
                });
            }
            seen.text = label->text();
            seen.textFont = label->font();
            seen.textRect = QRect(label->mapTo(box, QPoint(0, 0)), label->size());
        }
        if (auto* messageBox = qobject_cast<QMessageBox*>(box))
            readMessageBox(seen, messageBox);
        else
            readPlainDialog(seen, box);
        seen.modality = box->windowModality();
        seen.frameCentre = box->frameGeometry().center();
        seen.owner = box->parentWidget();
        // The picture and all the fields above are taken before the key is pressed, since the key
        // may close the box.
        seen.picture = box->grab().toImage();
        QTest::keyClick(box, key);
        seen.closedByKey = !box->isVisible();
        if (!seen.closedByKey)
            box->done(0);
    });
}
