/*
 * Sends made-up key events straight to a window, each handled before the next is sent. All strokes
 * share one clock that only goes forward, so a later call's events are stamped after an earlier
 * one's.
 */
#include "KeyStrokes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

// Times go forward by more than any two events of one stroke are apart.
quint64 keyboardClock = 1000;

void send(QWindow* window, QEvent::Type type, Qt::Key key, bool flagged, quint64 time)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent event(type, key, Qt::NoModifier, text, flagged);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(window, &event);
}

void repeatsAndRelease(QWindow* window, Qt::Key key, int autoRepeats, Repeats repeats)
{
    const bool flagged = repeats == Repeats::Flagged;
    // With two repeats and the clock at 1000, keyThroughWindow stamps the press 1100, the repeats
    // 1130 and 1160 and the release 1200, and leaves the clock at 1300.
    for (int i = 0; i < autoRepeats; ++i) {
        keyboardClock += 30;
        send(window, QEvent::KeyRelease, key, flagged, keyboardClock);
        send(window, QEvent::KeyPress, key, flagged, keyboardClock);
    }
    keyboardClock += 40;
    // The real release is never flagged, even when the repeats are.
    send(window, QEvent::KeyRelease, key, false, keyboardClock);
    keyboardClock += 100;
}

} // namespace

void keyThroughWindow(QWindow* window, Qt::Key key, int autoRepeats, Repeats repeats)
{
    keyboardClock += 100;
    send(window, QEvent::KeyPress, key, false, keyboardClock);
    repeatsAndRelease(window, key, autoRepeats, repeats);
}

void heldKeyThroughWindow(QWindow* window, Qt::Key key, int autoRepeats, Repeats repeats)
{
    repeatsAndRelease(window, key, autoRepeats, repeats);
}
