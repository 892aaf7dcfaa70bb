// Hides a window that keeps drawing, over and over, at a random moment of its frames: the
// stress behind the safe hiding on Wayland. Run on a Wayland compositor, on a loaded machine.
//   hide_race_bench HIDES            hides as the game does (after the awaited frame, where needed)
//   hide_race_bench HIDES --at-once  hides at once, as Qt does by itself
// A hide that races the frame thread aborts the process; one that ends says how many it made.
#include "SettledHide.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int hides = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool atOnce = argc > 2 && std::strcmp(argv[2], "--at-once") == 0;
    std::printf("%s: %d hides %s, %s\n", qPrintable(QGuiApplication::platformName()), hides,
                atOnce ? "at once" : "after the awaited frame", hidingRacesFrames() ? "where hiding races frames" : "where hiding is safe");
    QElapsedTimer waited;
    qint64 longestWait = 0;
    for (int i = 0; i < hides; ++i) {
        QLabel window(QStringLiteral("0"));
        window.resize(200, 100);
        window.show();
        QElapsedTimer shown;
        shown.start();
        // A frame is asked for at each change, and answered at the compositor's next repaint.
        for (const int hideAt = QRandomGenerator::global()->bounded(30); shown.elapsed() < hideAt;) {
            window.setText(QString::number(shown.nsecsElapsed()));
            app.processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(500);
        }
        bool hidden = false;
        waited.start();
        if (atOnce) {
            window.hide();
            hidden = true;
        } else {
            hideWhenFramesSettled(window, [&] {
                window.hide();
                hidden = true;
            });
        }
        while (!hidden)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        longestWait = std::max(longestWait, waited.elapsed());
    }
    std::printf("%d hides made, the longest wait to hide %lld ms\n", hides, static_cast<long long>(longestWait));
    return 0;
}
