#pragma once

#include <Qt>

class QWindow;

// How the platform delivers a held key's repeats: Qt on X flags them as repeats only when a
// repeat's release and press reach it together, so a program meets both kinds.
enum class Repeats { Flagged, Unflagged };

// A key pressed and released as the platform delivers it: to the window, which hands it to its
// focus widget, each event stamped with a time as a keyboard stamps it. With autoRepeats, the key
// is held: that many repeats come between the press and the release, each a release and a press
// stamped with one time.
void keyThroughWindow(QWindow* window, Qt::Key key, int autoRepeats = 0, Repeats repeats = Repeats::Flagged);
// Only the repeats and the release of a key pressed before anyone here saw it.
void heldKeyThroughWindow(QWindow* window, Qt::Key key, int autoRepeats, Repeats repeats);
