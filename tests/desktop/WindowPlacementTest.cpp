/*
 * Checks that showCentred() puts a window's frame in the middle of its screen's available area,
 * and that a later plain show() leaves a moved window where it was. Geometry is compared only
 * after settle() has succeeded, since placement may finish in queued events.
 */
#include "WindowPlacement.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QPoint screenCentre(const QWidget& window)
{
    return window.screen()->availableGeometry().center();
}

// Lets the window be mapped and exposed, and whatever that queued run.
bool settle(QWidget& window)
{
    // False when the window is not exposed before Qt's timeout, so callers wrap this in QVERIFY.
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void windowIsCentredOnItsScreen_data();
    void windowIsCentredOnItsScreen();
    void windowSizedByItsLayoutIsCentredAtItsFinalSize();
    void windowTheUserMovedStaysThereWhenShownAgain();
};

void WindowPlacementTest::windowIsCentredOnItsScreen_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("the game window") << QSize(336, 420);
    QTest::newRow("wide and low") << QSize(700, 90);
}

void WindowPlacementTest::windowIsCentredOnItsScreen()
{
    QFETCH(QSize, size);
    QWidget window;
    window.resize(size);

    showCentred(window);
    QVERIFY(settle(window));

    QVERIFY(window.isVisible());
    QCOMPARE(window.size(), size);
    // The x and y offsets are added: one pixel off on one axis passes, one on both (1 + 1 = 2)
    // fails.
    QVERIFY((window.frameGeometry().center() - screenCentre(window)).manhattanLength() <= 1);
}

void WindowPlacementTest::windowSizedByItsLayoutIsCentredAtItsFinalSize()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Brindel"));
    // No resize() here: this minimum makes the layout set the size, so centring by an earlier,
    // smaller size would show.
    label->setMinimumSize(500, 300);
    layout->addWidget(label);

    showCentred(window);
    QVERIFY(settle(window));

    QVERIFY(window.width() >= 500);
    QVERIFY((window.frameGeometry().center() - screenCentre(window)).manhattanLength() <= 1);
}

void WindowPlacementTest::windowTheUserMovedStaysThereWhenShownAgain()
{
    QWidget window;
    window.resize(200, 150);
    showCentred(window);
    QVERIFY(settle(window));

    window.move(40, 30);
    QCoreApplication::processEvents();
    window.hide();
    window.show();
    QVERIFY(settle(window));

    // Both move() and pos() count from the frame's corner, so they compare directly.
    QCOMPARE(window.pos(), QPoint(40, 30));
}

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
