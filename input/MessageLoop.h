#pragma once

#include <cstdint>

// Waits about milliseconds while the window keeps painting, timers fire and the
// window manager's pings are answered; mouse, keys, close requests and the
// calls of postAsInput wait queued for the next plain processEvents().
// milliseconds <= 0 returns at once.
void pause(int milliseconds);

// How many pauses have started since the program began.
std::uint64_t pausesTaken();

// Dispatches everything pending, input held back by pauses and whatever the
// handlers post included, and returns once nothing is left (so never while
// a repeating zero-interval timer runs).
void processMessages();
