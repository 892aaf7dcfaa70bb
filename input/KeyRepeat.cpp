#include "KeyRepeat.h"

#include <QKeyEvent>

bool KeyRepeat::isRepeat(const QKeyEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        releasedAt_.insert(event->key(), event->timestamp());
        return false;
    }
    if (event->isAutoRepeat())
        return true;
    const auto released = releasedAt_.constFind(event->key());
    // A time of 0 is no time at all (an event made up by a program).
    return event->timestamp() != 0 && released != releasedAt_.constEnd() && *released == event->timestamp();
}
