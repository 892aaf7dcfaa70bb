#pragma once

// The desktop's bell: the sound theme's "bell" played through the desktop's sound server, or
// the X bell when the sound cannot be played. Never waits for the sound to finish, nor more
// than a moment for the sound server.
void beep();

// Connects to the sound server in the background, so that the first bell starts as quickly
// as the later ones. Call once the application has its name.
void prepareBell();
