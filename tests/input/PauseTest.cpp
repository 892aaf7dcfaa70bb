/*
 * Checks that pause() serves the event loop while it waits, so timers fire and windows repaint,
 * and that a pause of zero or less serves no events and is not counted.
 */
#include "MessageLoop.h"

#include <QTimer>
#include <QtTest>

namespace {

// Counts the paints a widget gets, wherever they come from.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }
};

} // namespace

class PauseTest : public QObject {
    Q_OBJECT

private slots:
    void pauseLetsTimersFire();
    void pauseKeepsTheWindowPainting();
    void pauseOfZeroOrLessReturnsWithoutServingAnything_data();
    void pauseOfZeroOrLessReturnsWithoutServingAnything();
};

void PauseTest::pauseLetsTimersFire()
{
    bool fired = false;
    QTimer::singleShot(0, this, [&] { fired = true; });

    pause(20);

    QVERIFY(fired);
}

void PauseTest::pauseKeepsTheWindowPainting()
{
    QWidget window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter;
    // Installed once the window is exposed, so earlier paints are not counted.
    window.installEventFilter(&counter);

    window.update();
    pause(20);

    QVERIFY(counter.paints > 0);
}

void PauseTest::pauseOfZeroOrLessReturnsWithoutServingAnything_data()
{
    QTest::addColumn<int>("milliseconds");

    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -25;
}

void PauseTest::pauseOfZeroOrLessReturnsWithoutServingAnything()
{
    QFETCH(int, milliseconds);
    bool fired = false;
    QTimer::singleShot(0, this, [&] { fired = true; });
    // Compared as a difference, because other tests in this process call pause() too.
    const std::uint64_t pausesBefore = pausesTaken();

    pause(milliseconds);

    QVERIFY(!fired);
    QCOMPARE(pausesTaken(), pausesBefore);
    // Lets the waiting timer fire while the captured local still exists, and proves it was pending
    // all along.
    QCoreApplication::processEvents();
    QVERIFY(fired);
}

QTEST_MAIN(PauseTest)
#include "PauseTest.moc"
