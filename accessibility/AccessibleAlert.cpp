#include "AccessibleAlert.h"

#include <QLabel>

AccessibleAlert::AccessibleAlert(QWidget* box)
    : QAccessibleWidget(box, QAccessible::AlertMessage)
{
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
AccessibleAlert::relations(QAccessible::Relation match) const
{
    auto found = QAccessibleWidget::relations(match);
    if (!(match & QAccessible::Label))
        return found;
    // Qt looks for a widget's labels among its siblings only; a box's message is its child.
    const QList<QLabel*> labels = widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (QLabel* label : labels) {
        if (label->buddy() != widget())
            continue;
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
            found.append({iface, QAccessible::Label});
    }
    return found;
}
