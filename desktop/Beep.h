#pragma once

// The desktop's bell: the sound theme's "bell" played through the desktop's
// sound server, or the X bell when no sound can be played. Never waits for
// the sound to finish.
void beep();

// Starts the sound theme's sound for the event (e.g. "bell"); false when it
// could not be started (no sound server, no such sound, sounds off).
bool playThemeSound(const char* eventId);
