#pragma once

#include <functional>

class QWidget;

// Whether hiding a window can abort the program: Qt's Wayland client before 6.5 destroys the
// window's awaited frame callback as the window hides, while its frame thread may be destroying
// the same callback as the compositor answers it.
bool hidingRacesFrames();

// Runs hide, which hides window, at once where hiding is safe; else once the window awaits no
// frame (the frame it awaits has come and been let go), or after 100 ms if none comes.
// Once only; nothing runs if the window goes first.
void hideWhenFramesSettled(QWidget& window, std::function<void()> hide);

// The same, whether or not hiding is safe here.
void hideAfterAwaitedFrame(QWidget& window, std::function<void()> hide);
