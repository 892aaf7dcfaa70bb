/*
 * Checks how PictureButton paints and how it takes the mouse, using a small strip whose masks form
 * an "L". Before each test, init() builds a window in a colour of its own with the button on it,
 * and cleanup() destroys both. Painting is judged by grabbing the window and counting pixels of
 * the flat colour that stands for each state. Mouse handling is judged by the clicked signal and
 * by the presses and releases that reach the window behind. The rule that runs through the tests
 * is that a press must hit the lettering, while a held pointer or a release need only be over the
 * button's rectangle.
 */
#include "ImageProbe.h"
#include "PictureButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QColor WindowColour(255, 0, 255);
const QColor UpColour(Qt::red);
const QColor DownColour(Qt::green);
const QColor DisabledColour(Qt::blue);
const QPoint ButtonOrigin(30, 40);
const QSize CellSize(20, 10);

// An "L": a stem on the left and a foot along the bottom.
const QRect Stem(2, 1, 4, 8);
// Overlaps the stem in 4 x 2 pixels, so the "L" covers 32 + 28 - 8 = 52 of the cell's 200 pixels.
const QRect Foot(2, 7, 14, 2);
const QPoint OnLettering(3, 4);
// Inside the 20 x 10 cell, but right of the stem, which ends at x = 5, and above the foot, which
// starts at y = 7.
const QPoint SeeThrough(15, 2);

// Six cells: up, down and disabled pictures in flat colours, then their masks.
QImage letterStrip()
{
    QImage strip(6 * CellSize.width(), CellSize.height(), QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    const QColor pictures[] = {UpColour, DownColour, DisabledColour};
    for (int cell = 0; cell < 3; ++cell) {
        painter.fillRect(QRect(QPoint(cell * CellSize.width(), 0), CellSize), pictures[cell]);
        // The mask of a picture lies three cells further on: picture 0 at x = 0 has its mask at x
        // = 60. Black marks what is shown, and the white fill is left where the window must show
        // through.
        const QPoint mask((cell + 3) * CellSize.width(), 0);
        painter.fillRect(Stem.translated(mask), Qt::black);
        painter.fillRect(Foot.translated(mask), Qt::black);
    }
    return strip;
}

// The "L" in window coordinates, ready to compare with a grab of the whole window.
QRegion lettering()
{
    return QRegion(Stem).united(Foot).translated(ButtonOrigin);
}

int area(const QRegion& region)
{
    int total = 0;
    // A QRegion iterates over rectangles that do not overlap, so the corner shared by stem and
    // foot is counted once.
    for (const QRect& rect : region)
        total += rect.width() * rect.height();
    return total;
}

// The window behind the button, keeping track of the presses it is given.
class RecordingWindow : public QWidget {
public:
    QList<QPoint> presses;
    QList<QPoint> releases;

protected:
    // Positions arrive in the window's own coordinates, also when Qt passes on an event that the
    // button ignored.
    void mousePressEvent(QMouseEvent* event) override { presses << event->position().toPoint(); }
    void mouseReleaseEvent(QMouseEvent* event) override { releases << event->position().toPoint(); }
};

} // namespace

class PictureButtonTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonIsOneCellOfItsStrip_data();
    void buttonIsOneCellOfItsStrip();
    void upPictureIsPaintedOnlyWhereItsMaskIsBlack();
    void heldDownPictureShowsWhileThePointerIsOverTheButton();
    void disabledPictureShowsWhileDisabled();
    void hitTestIsTrueOnlyOnTheLettering_data();
    void hitTestIsTrueOnlyOnTheLettering();
    void clickNeedsALeftPressOnTheLetteringAndAReleaseOverTheButton_data();
    void clickNeedsALeftPressOnTheLetteringAndAReleaseOverTheButton();
    void pressOnTheSeeThroughPartGoesToTheWindowBehind();
    void pressOnTheLetteringStaysWithTheButton();
    void disabledButtonTakesNoClick();

private:
    int countShown(const QColor& colour) const;

    // Owns the button through Qt's parent-child tree, so button_ is a plain pointer that is valid
    // from init() until cleanup().
    std::unique_ptr<RecordingWindow> window_;
    PictureButton* button_ = nullptr;
};

void PictureButtonTest::init()
{
    window_ = std::make_unique<RecordingWindow>();
    window_->resize(200, 100);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, WindowColour);
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    button_ = new PictureButton(window_.get());
    button_->move(ButtonOrigin);
    button_->setCellBitmap(letterStrip());
    button_->setCellCount(6);
    button_->setCellWidth(CellSize.width());
    window_->show();
    // Rendering and mouse events are tested on a window that is really shown. If this fails, Qt
    // Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PictureButtonTest::cleanup()
{
    window_.reset();
}

int PictureButtonTest::countShown(const QColor& colour) const
{
    return countPixels(window_->grab().toImage(), is(colour), window_->rect());
}

void PictureButtonTest::buttonIsOneCellOfItsStrip_data()
{
    QTest::addColumn<QSize>("stripSize");
    QTest::addColumn<int>("cellWidth");

    // Both strips hold the six cells set in init(): 396 / 66 = 6 and 330 / 55 = 6.
    QTest::newRow("wide strip") << QSize(396, 35) << 66;
    QTest::newRow("narrow strip") << QSize(330, 35) << 55;
}

void PictureButtonTest::buttonIsOneCellOfItsStrip()
{
    QFETCH(QSize, stripSize);
    QFETCH(int, cellWidth);
    QImage strip(stripSize, QImage::Format_RGB32);
    strip.fill(Qt::black);

    button_->setCellBitmap(strip);
    button_->setCellWidth(cellWidth);

    QCOMPARE(button_->size(), QSize(cellWidth, stripSize.height()));
    QCOMPARE(button_->pos(), ButtonOrigin);
}

void PictureButtonTest::upPictureIsPaintedOnlyWhereItsMaskIsBlack()
{
    const QImage shot = window_->grab().toImage();
    const QRect buttonRect(ButtonOrigin, CellSize);

    // The total over the whole window rules out stray red outside the lettering, and the loop then
    // shows that the lettering itself is filled.
    QCOMPARE(countPixels(shot, is(UpColour), window_->rect()), area(lettering()));
    for (const QRect& rect : lettering())
        QCOMPARE(countPixels(shot, is(UpColour), rect), rect.width() * rect.height());
    // The rest of the button's rectangle, 200 - 52 = 148 pixels, must still show the window.
    QCOMPARE(countPixels(shot, is(WindowColour), buttonRect),
             CellSize.width() * CellSize.height() - area(lettering()));
}

void PictureButtonTest::heldDownPictureShowsWhileThePointerIsOverTheButton()
{
    QTest::mousePress(button_, Qt::LeftButton, {}, OnLettering);
    QCOMPARE(countShown(DownColour), area(lettering()));

    // This point is outside the 20 x 10 button. The left button is still held, yet the up picture
    // must come back.
    QTest::mouseMove(button_, QPoint(60, 50));
    QCOMPARE(countShown(DownColour), 0);
    QCOMPARE(countShown(UpColour), area(lettering()));

    // Once the press has been accepted the mask no longer matters: a see-through point inside the
    // rectangle brings the down picture back.
    QTest::mouseMove(button_, SeeThrough);
    QCOMPARE(countShown(DownColour), area(lettering()));

    QTest::mouseRelease(button_, Qt::LeftButton, {}, SeeThrough);
    QCOMPARE(countShown(UpColour), area(lettering()));
}

void PictureButtonTest::disabledPictureShowsWhileDisabled()
{
    button_->setEnabled(false);
    QCOMPARE(countShown(DisabledColour), area(lettering()));
    QCOMPARE(countShown(UpColour), 0);

    button_->setEnabled(true);
    QCOMPARE(countShown(UpColour), area(lettering()));
}

void PictureButtonTest::hitTestIsTrueOnlyOnTheLettering_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("hit");

    QTest::newRow("on the stem") << OnLettering << true;
    // The foot ends at x = 2 + 14 - 1 = 15 and y = 7 + 2 - 1 = 8, so x = 16 is the first miss
    // although it is still inside the cell.
    QTest::newRow("on the foot's last pixel") << QPoint(15, 8) << true;
    QTest::newRow("see-through, inside the rectangle") << SeeThrough << false;
    QTest::newRow("just past the foot") << QPoint(16, 8) << false;
    QTest::newRow("left of the button") << QPoint(-1, 4) << false;
    QTest::newRow("right of the button") << QPoint(20, 8) << false;
}

void PictureButtonTest::hitTestIsTrueOnlyOnTheLettering()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, hit);

    QCOMPARE(button_->hitTest(pos), hit);
}

void PictureButtonTest::clickNeedsALeftPressOnTheLetteringAndAReleaseOverTheButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    QTest::newRow("press and release on the lettering") << Qt::LeftButton << OnLettering << OnLettering << 1;
    QTest::newRow("release on the see-through part") << Qt::LeftButton << OnLettering << SeeThrough << 1;
    // The button covers x = 0 to 19, so x = 20 is the nearest point on the right that cancels the
    // click.
    QTest::newRow("release just right of the button") << Qt::LeftButton << OnLettering << QPoint(20, 4) << 0;
    QTest::newRow("release far away") << Qt::LeftButton << OnLettering << QPoint(150, 80) << 0;
    QTest::newRow("press on the see-through part") << Qt::LeftButton << SeeThrough << OnLettering << 0;
    QTest::newRow("right button") << Qt::RightButton << OnLettering << OnLettering << 0;
    QTest::newRow("middle button") << Qt::MiddleButton << OnLettering << OnLettering << 0;
}

void PictureButtonTest::clickNeedsALeftPressOnTheLetteringAndAReleaseOverTheButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);
    QSignalSpy clicked(button_, &PictureButton::clicked);

    QTest::mousePress(button_, button, {}, pressAt);
    // The press alone must not click; the signal is due on the release.
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(button_, button, {}, releaseAt);

    QCOMPARE(clicked.count(), clicks);
}

void PictureButtonTest::pressOnTheSeeThroughPartGoesToTheWindowBehind()
{
    QTest::mousePress(button_, Qt::LeftButton, {}, SeeThrough);
    QTest::mouseRelease(button_, Qt::LeftButton, {}, SeeThrough);

    // The window must get the pair in its own coordinates: (30, 40) + (15, 2) = (45, 42).
    QCOMPARE(window_->presses, QList<QPoint>{ButtonOrigin + SeeThrough});
    QCOMPARE(window_->releases, QList<QPoint>{ButtonOrigin + SeeThrough});
    QCOMPARE(countShown(DownColour), 0);
}

void PictureButtonTest::pressOnTheLetteringStaysWithTheButton()
{
    QTest::mousePress(button_, Qt::LeftButton, {}, OnLettering);
    // Released far outside the button, yet the window must not see it, because the release belongs
    // to the press the button took.
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(150, 80));

    QCOMPARE(window_->presses, QList<QPoint>{});
    QCOMPARE(window_->releases, QList<QPoint>{});
}

void PictureButtonTest::disabledButtonTakesNoClick()
{
    QSignalSpy clicked(button_, &PictureButton::clicked);
    button_->setEnabled(false);

    // Uses a point that does click when the button is enabled, so being disabled is the one reason
    // left for the missing signal.
    QTest::mouseClick(button_, Qt::LeftButton, {}, OnLettering);

    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(PictureButtonTest)
#include "PictureButtonTest.moc"
