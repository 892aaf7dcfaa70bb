#include "AccessibilityBridge.h"
#include "Application.h"
#include "BusChoice.h"
#include "Startup.h"

int main(int argc, char* argv[])
{
    // Before the application object: Qt looks for its buses once, and waits for their answer.
    const bool accessibilityBusNamed = settleBuses();
    Application app(argc, argv);
    if (accessibilityBusNamed)
        wakeAccessibilityBridge();
    return runGuarded(app, [&app] { createAndRun(app); });
}
