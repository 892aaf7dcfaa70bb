#pragma once

#include <QAccessibleWidget>

// A message box as an alert, labelled by its message: a screen reader then shows the message
// on a braille display beside the box's title, where an alert's description is only spoken.
class AccessibleAlert : public QAccessibleWidget {
public:
    explicit AccessibleAlert(QWidget* box);

    // Adds, as the box's labels, the labels inside it that name the box as their buddy.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
};
