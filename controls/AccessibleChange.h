#pragma once

#include <QAccessible>

class QWidget;

// Tells assistive technologies that part `child` of widget changed (a cell, a panel). Said
// only when an accessibility client listens and the widget's interface has such a part, so a
// control used without its accessibility layer stays quiet.
void announceChildChange(QWidget* widget, int child, QAccessible::Event type);
