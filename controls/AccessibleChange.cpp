#include "AccessibleChange.h"

#include <QAccessibleInterface>
#include <QWidget>

void announceChildChange(QWidget* widget, int child, QAccessible::Event type)
{
    // Asking for the interface before a client listens would fix it before the program has
    // installed the interfaces of its own controls.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface || child < 0 || child >= iface->childCount())
        return;
    QAccessibleEvent event(widget, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}
