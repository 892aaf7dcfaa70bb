#include "MessageLoop.h"

#include "HeldInput.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace {

std::uint64_t pauseCount = 0;

} // namespace

void pause(int milliseconds)
{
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

void processMessages()
{
    // One round only dispatches what was pending when it began: events that
    // its handlers post wait for the next round, and so does input that
    // arrives while a handler sits in a pause of its own (the pause leaves it
    // in the platform's queue). So go round until a round finds nothing to
    // do, and never stop right after a round in which a pause ran.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    bool dispatched = false;
    std::uint64_t pausesBefore = 0;
    do {
        pausesBefore = pauseCount;
        dispatched = dispatcher->processEvents(QEventLoop::AllEvents);
    } while (dispatched || pauseCount != pausesBefore);
}
