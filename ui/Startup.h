#pragma once

#include <functional>

class Application;
class TForm1;

// Runs `steps` under the start-up guard: whatever escapes them is shown in the exception
// box, and the program ends normally all the same. Returns the exit code, always 0.
int runGuarded(Application& app, const std::function<void()>& steps);

// The program's start-up: title, the window from its form, then the message loop until
// a quit request is taken. prepare, if given, sees the window made and not yet shown; the
// game itself gives none (test builds watch or seed the window there).
void createAndRun(Application& app, const std::function<void(TForm1&)>& prepare = {});

// The whole program: the buses settled before the application object (Qt looks for them
// once and would wait on a silent one), the command line, then createAndRun under the
// start-up guard. prepare as for createAndRun. Returns the exit code: 0, or the command
// line's own when it ends the program before the window (see readCommandLine).
int runProgram(int& argc, char* argv[], const std::function<void(TForm1&)>& prepare = {});
