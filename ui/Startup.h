#pragma once

#include <functional>

class Application;

// Runs `steps` under the start-up guard: whatever escapes them is shown in the exception
// box, and the program ends normally all the same. Returns the exit code, always 0.
int runGuarded(Application& app, const std::function<void()>& steps);

// The program's start-up: title, the window from its form, then the message loop until
// a quit request is taken.
void createAndRun(Application& app);
