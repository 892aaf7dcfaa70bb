/*
 * Waits in a nested event loop, so timers and repaints go on meanwhile.
 */
#include "Pause.h"

#include "HeldInput.h"

#include <QEventLoop>
#include <QTimer>

namespace {

std::uint64_t pauseCount = 0;

} // namespace

void pause(int milliseconds)
{
    // A zero or negative wait goes uncounted, so processMessages makes no extra round for it.
    if (milliseconds <= 0)
        return;
    ++pauseCount;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(milliseconds);
    InputHold hold;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

std::uint64_t pausesTaken()
{
    return pauseCount;
}
