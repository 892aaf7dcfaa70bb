#pragma once

#include <QHash>

class QKeyEvent;

// Tells a held key's repeats from fresh presses. Qt on X flags a repeat only when its release
// and press reach it together, and often they do not; but the server stamps a repeat's
// release and press with one time, which a real release and the next real press never share.
class KeyRepeat {
public:
    // Give it every key press and release the widget sees; true for a press that repeats a
    // key held down.
    bool isRepeat(const QKeyEvent* event);

private:
    QHash<int, quint64> releasedAt_;
};
