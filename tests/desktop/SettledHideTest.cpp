#include "SettledHide.h"

#include <QEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Writes down each update request the window gets, and can keep it from going further.
class UpdateSpy : public QObject {
public:
    UpdateSpy(QWindow* window, QStringList& seen, bool eat)
        : seen_(seen)
        , eat_(eat)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return false;
        seen_ << QStringLiteral("update request");
        return eat_;
    }

private:
    QStringList& seen_;
    bool eat_;
};

std::unique_ptr<QWidget> shownWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(120, 80);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// Asks for the window's hide, written down in seen as it runs.
void askToHide(QWidget& window, QStringList& seen)
{
    hideAfterAwaitedFrame(window, [&window, &seen] {
        seen << QStringLiteral("hidden");
        window.hide();
    });
}

} // namespace

class SettledHideTest : public QObject {
    Q_OBJECT

private slots:
    void theHideWaitsForTheWindowsNextFrameAndRunsOnce();
    void aFrameThatNeverComesStillLetsTheWindowHide();
    void aWindowThatGoesFirstTakesTheWaitingHideWithIt();
    void aWindowNotShownHidesAtOnce();
    void hidingWaitsOnlyWhereItCanRaceAFrame();
};

void SettledHideTest::theHideWaitsForTheWindowsNextFrameAndRunsOnce()
{
    const auto window = shownWindow();
    QVERIFY(window);
    QStringList seen;
    askToHide(*window, seen);
    // Installed after the wait, so it hears each request before the wait does.
    UpdateSpy spy(window->windowHandle(), seen, false);
    QVERIFY(seen.isEmpty());

    QTRY_VERIFY(!window->isVisible());
    // Past the wait's own limit: a late timer must not hide it a second time.
    QTest::qWait(150);
    QCOMPARE(seen, (QStringList{QStringLiteral("update request"), QStringLiteral("hidden")}));
}

void SettledHideTest::aFrameThatNeverComesStillLetsTheWindowHide()
{
    const auto window = shownWindow();
    QVERIFY(window);
    QStringList seen;
    askToHide(*window, seen);
    UpdateSpy eater(window->windowHandle(), seen, true);

    QTRY_VERIFY(!window->isVisible());
    QCOMPARE(seen.count(QStringLiteral("hidden")), 1);
}

void SettledHideTest::aWindowThatGoesFirstTakesTheWaitingHideWithIt()
{
    auto window = shownWindow();
    QVERIFY(window);
    bool ran = false;
    hideAfterAwaitedFrame(*window, [&] { ran = true; });
    window.reset();

    QTest::qWait(150);
    QVERIFY(!ran);
}

void SettledHideTest::aWindowNotShownHidesAtOnce()
{
    QWidget window;
    bool ran = false;
    hideAfterAwaitedFrame(window, [&] { ran = true; });
    QVERIFY(ran);
}

void SettledHideTest::hidingWaitsOnlyWhereItCanRaceAFrame()
{
    // These tests run on the offscreen platform, whose windows have no frame thread.
    QVERIFY(!hidingRacesFrames());
    const auto window = shownWindow();
    QVERIFY(window);
    bool ran = false;
    hideWhenFramesSettled(*window, [&] { ran = true; });
    QVERIFY(ran);
}

QTEST_MAIN(SettledHideTest)
#include "SettledHideTest.moc"
