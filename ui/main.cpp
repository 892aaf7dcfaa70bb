#include "Application.h"
#include "BusCheck.h"
#include "Startup.h"

int main(int argc, char* argv[])
{
    // Before the application object: Qt looks for its buses once, and waits for their answer.
    settleBuses();
    Application app(argc, argv);
    return runGuarded(app, [&app] { createAndRun(app); });
}
