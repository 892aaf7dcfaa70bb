#include "Startup.h"

#include "AccessibilityBridge.h"
#include "Application.h"
#include "BusChoice.h"
#include "CommandLine.h"
#include "PictureFile.h"
#include "RememberedChoices.h"
#include "TForm1.h"
#include "WindowPlacement.h"

#include <QTimer>

#include <chrono>

int runGuarded(Application& app, const std::function<void()>& steps)
{
    try {
        steps();
    } catch (const std::exception& e) {
        app.showException(e);
    }
    return 0;
}

void createAndRun(Application& app, const std::function<void(TForm1&)>& prepare)
{
    app.setTitle(QStringLiteral("Brindel"));
    // Ties the window to its menu entry, so docks show the entry's name and icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral(BRINDEL_APP_ID));
    // The form gives its window the icon; this gives it to the message boxes as well.
    app.setWindowIcon(loadIco(QStringLiteral(":/pictures/brindel.ico")));
    TForm1 Form1;
    // What a task bar writes beside the icon: the game's name, not the window's caption.
    Form1.setWindowIconText(app.title());
    if (prepare)
        prepare(Form1);
    showCentred(Form1);
    // The sound server is reached a second after the window is shown, in the background: the
    // first frame neither waits nor shares the processor with it, and the connection's memory
    // comes after the start. The first failure cannot come sooner than a show after "Jugar",
    // well over a second later, and finds the bell ready.
    QTimer::singleShot(std::chrono::seconds(1), &Form1, &TForm1::prepareSounds);
    // The board's sounds, when asked for or chosen last time, load with the bell: after the
    // first frame, and still well before a show's first step. The choice is read then too.
    const bool soundsAsked = readCommandLine(app.arguments()).sounds;
    QTimer::singleShot(std::chrono::seconds(1), &Form1, [&Form1, soundsAsked] {
        if (soundsAsked || rememberedCellSounds())
            Form1.setCellSounds(true, false);
    });
    app.exec();
}

int runProgram(int& argc, char* argv[], const std::function<void(TForm1&)>& prepare)
{
    const bool accessibilityBusNamed = settleBuses();
    Application app(argc, argv);
    // Read once Qt has taken its own options out, and before anything else starts: help, the
    // version or a mistyped option end the program here, without a window.
    if (const CommandLine commandLine = readCommandLine(app.arguments()); commandLine.exitCode)
        return finish(commandLine);
    if (accessibilityBusNamed)
        wakeAccessibilityBridge();
    return runGuarded(app, [&app, &prepare] { createAndRun(app, prepare); });
}
