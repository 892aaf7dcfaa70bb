/*
 * Drives a three-position slider with synthetic clicks, keys and drags, and checks that clicks and
 * key presses move it by one position at most. init places a 129 by 25 bar at position 1 in a
 * shown window, and a data row may then set another starting position. ProbedTrackBar asks the
 * style where the thumb and groove are, so the tests that need those places do not depend on one
 * style's measurements. The last test compares pictures instead of values, to check how the groove
 * is drawn.
 */
#include "TrackBar.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include <memory>

namespace {

// The game's speed control: 129 × 25, positions 1 to 3.
const QSize BarSize(129, 25);

// Knows where the style put the groove and the thumb, so clicks land where a player's would.
class ProbedTrackBar : public TrackBar {
public:
    using TrackBar::TrackBar;

    // Fills a style option from the slider's present range and value, so the thumb's rectangle is
    // right for this moment only; ask again after the value changes. A subclass is needed because
    // initStyleOption is protected in QSlider.
    QRect part(QStyle::SubControl which) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, which, this);
    }

    // Gives a point two pixels inside the chosen end of the groove and halfway down it. Any edge
    // other than LeftEdge is taken as the right end.
    QPoint onGrooveNear(Qt::Edge edge) const
    {
        const QRect groove = part(QStyle::SC_SliderGroove);
        const int x = edge == Qt::LeftEdge ? groove.left() + 2 : groove.right() - 2;
        return QPoint(x, groove.center().y());
    }
};

} // namespace

class TrackBarTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickOnTheGrooveMovesOnePositionTowardsIt();
    void clickLeavesTheKeyboardFocusWhereItWas();
    void clickAnywhereInTheControlMovesOnePositionTowardsIt_data();
    void clickAnywhereInTheControlMovesOnePositionTowardsIt();
    void eachKeyMovesOnePosition_data();
    void eachKeyMovesOnePosition();
    void thumbDragsFromAnyRowOfIt_data();
    void thumbDragsFromAnyRowOfIt();
    void grooveLooksTheSameOnBothSidesOfTheThumb();

private:
    // Owns the bar as its child; bar_ is valid from init until cleanup resets the window.
    std::unique_ptr<QWidget> window_;
    ProbedTrackBar* bar_ = nullptr;
};

void TrackBarTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 100);
    bar_ = new ProbedTrackBar(window_.get());
    bar_->setGeometry(QRect(QPoint(10, 10), BarSize));
    // With the range at 1 to 3, value 1 puts the thumb at the left end, where the drag and groove
    // tests expect to find it.
    bar_->setRange(1, 3);
    bar_->setValue(1);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TrackBarTest::cleanup()
{
    window_.reset();
}

void TrackBarTest::clickOnTheGrooveMovesOnePositionTowardsIt()
{
    const QPoint nearRightEnd = bar_->onGrooveNear(Qt::RightEdge);
    const QPoint nearLeftEnd = bar_->onGrooveNear(Qt::LeftEdge);

    QTest::mouseClick(bar_, Qt::LeftButton, {}, nearRightEnd);
    QCOMPARE(bar_->value(), 2);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, nearRightEnd);
    QCOMPARE(bar_->value(), 3);
    // At 3 the range is used up, so a further click on the same side must leave the value alone
    // rather than wrap or overshoot.
    QTest::mouseClick(bar_, Qt::LeftButton, {}, nearRightEnd);
    QCOMPARE(bar_->value(), 3);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, nearLeftEnd);
    QCOMPARE(bar_->value(), 2);
}

void TrackBarTest::clickLeavesTheKeyboardFocusWhereItWas()
{
    auto* other = new QWidget(window_.get());
    other->setFocusPolicy(Qt::StrongFocus);
    // Placed from x = 250, clear of the bar, which ends at x = 138, so the click below cannot land
    // on it.
    other->setGeometry(250, 10, 20, 20);
    other->show();
    other->setFocus();
    // Makes sure the focus really is on the other widget first; otherwise the same check after the
    // click would prove nothing.
    QCOMPARE(QApplication::focusWidget(), other);

    QTest::mouseClick(bar_, Qt::LeftButton, {}, bar_->onGrooveNear(Qt::RightEdge));

    QCOMPARE(QApplication::focusWidget(), other);
    // Shows that the click was handled by the bar and not merely ignored, which would also have
    // left the focus in place.
    QCOMPARE(bar_->value(), 2);
}

void TrackBarTest::clickAnywhereInTheControlMovesOnePositionTowardsIt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<int>("to");

    // Rows: the top edge, above the groove, the groove, below it, the tick marks, the bottom edge.
    // The left end is column 1: QTest takes the point (0, 0) for the widget's centre.
    const int rows[] = {0, 3, 8, 13, 20, 24};
    // Column 128 is the last of the 129, and rows 0 and 24 are the first and last of the 25, so
    // the loop reaches the very rim of the control. Each row is tried towards both ends, from the
    // far end and from the middle.
    for (int y : rows) {
        QTest::addRow("right end, row %d, from the slowest", y) << 1 << QPoint(128, y) << 2;
        QTest::addRow("right end, row %d, from the middle", y) << 2 << QPoint(128, y) << 3;
        QTest::addRow("left end, row %d, from the fastest", y) << 3 << QPoint(1, y) << 2;
        QTest::addRow("left end, row %d, from the middle", y) << 2 << QPoint(1, y) << 1;
    }
    // Column 64 is the centre of 129. The same point must raise the value from 1 and lower it from
    // 3, so the direction depends on where the thumb is, not on which half was clicked.
    QTest::newRow("middle tick, from the slowest") << 1 << QPoint(64, 21) << 2;
    QTest::newRow("middle tick, from the fastest") << 3 << QPoint(64, 21) << 2;
    // Clicks beyond the last position in either direction are held at 3 and at 1.
    QTest::newRow("right end, already at the end") << 3 << QPoint(128, 20) << 3;
    QTest::newRow("left end, already at the end") << 1 << QPoint(1, 3) << 1;
}

void TrackBarTest::clickAnywhereInTheControlMovesOnePositionTowardsIt()
{
    QFETCH(int, from);
    QFETCH(QPoint, click);
    QFETCH(int, to);
    bar_->setValue(from);

    QTest::mouseClick(bar_, Qt::LeftButton, {}, click);

    QCOMPARE(bar_->value(), to);
}

void TrackBarTest::eachKeyMovesOnePosition_data()
{
    QTest::addColumn<int>("from");
    // The key travels as an int, so the rows cast it to int and the test turns it back into a
    // Qt::Key; QFETCH needs the exact column type.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    // From the ends as well as from the middle: a step of more than one position shows only
    // from an end, where it cannot be clamped away.
    QTest::newRow("Right from the slowest") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("Right from the middle") << 2 << int(Qt::Key_Right) << 3;
    QTest::newRow("Left from the fastest") << 3 << int(Qt::Key_Left) << 2;
    QTest::newRow("Left from the middle") << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("Up from the slowest") << 1 << int(Qt::Key_Up) << 2;
    QTest::newRow("Down from the fastest") << 3 << int(Qt::Key_Down) << 2;
    // A page step is where this matters most: QSlider's default of 10 would take 1 straight to 3,
    // while from 2 it would also give 3 and go unnoticed.
    QTest::newRow("Page Up from the slowest") << 1 << int(Qt::Key_PageUp) << 2;
    QTest::newRow("Page Down from the fastest") << 3 << int(Qt::Key_PageDown) << 2;
    QTest::newRow("Right at the fastest") << 3 << int(Qt::Key_Right) << 3;
    QTest::newRow("Left at the slowest") << 1 << int(Qt::Key_Left) << 1;
}

void TrackBarTest::eachKeyMovesOnePosition()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    bar_->setValue(from);
    // Focus is given as the Tab key would give it, because a click on the bar is meant to leave
    // the focus elsewhere.
    bar_->setFocus(Qt::TabFocusReason);

    QTest::keyClick(bar_, Qt::Key(key));

    QVERIFY2(bar_->value() == to, qPrintable(QStringLiteral("one press from %1 gave %2, not %3: the speed steps by more "
                                                            "than one position per key")
                                                 .arg(from)
                                                 .arg(bar_->value())
                                                 .arg(to)));
}

void TrackBarTest::thumbDragsFromAnyRowOfIt_data()
{
    QTest::addColumn<int>("row");

    QTest::newRow("top edge") << 0;
    QTest::newRow("upper part") << 3;
    QTest::newRow("groove line") << 8;
    QTest::newRow("lower part") << 14;
    QTest::newRow("tick marks") << 20;
    QTest::newRow("bottom edge") << 24;
}

void TrackBarTest::thumbDragsFromAnyRowOfIt()
{
    QFETCH(int, row);
    const QRect thumb = bar_->part(QStyle::SC_SliderHandle);
    // The thumb must start at the left end; the distances dragged below are measured from there.
    QVERIFY(thumb.left() < 10);
    const QPoint grip(thumb.center().x(), row);

    QTest::mousePress(bar_, Qt::LeftButton, {}, grip);
    // The thumb's travel is shorter than the bar's 129 pixels, so its midpoint is less than 65
    // from the start. A move of 60 therefore ends nearest to position 2.
    QTest::mouseMove(bar_, grip + QPoint(60, 0));
    QCOMPARE(bar_->value(), 2);
    QTest::mouseMove(bar_, QPoint(BarSize.width() - 1, row));
    QCOMPARE(bar_->value(), 3);
    QTest::mouseRelease(bar_, Qt::LeftButton, {}, QPoint(BarSize.width() - 1, row));

    QCOMPARE(bar_->value(), 3);
    // The value alone would not show whether the release was noticed; a slider still held down
    // would go on following the mouse.
    QVERIFY(!bar_->isSliderDown());
}

void TrackBarTest::grooveLooksTheSameOnBothSidesOfTheThumb()
{
    // The same stretch of groove, once right of the thumb and once left of it.
    const QRect stretch(30, 0, 60, BarSize.height());
    bar_->setValue(1);
    const QImage rightOfThumb = bar_->grab(stretch).toImage();
    bar_->setValue(3);
    const QImage leftOfThumb = bar_->grab(stretch).toImage();

    // Checked with the value at 3. A thumb reaching into the stretch would make the pictures
    // differ for a reason that has nothing to do with the groove.
    QVERIFY(!bar_->part(QStyle::SC_SliderHandle).intersects(stretch));
    QCOMPARE(leftOfThumb, rightOfThumb);
    // And the groove is there at all: it is darker than the window around it.
    const QColor ground = bar_->palette().color(QPalette::Window);
    int darker = 0;
    // Goes down one column, x = 60 in the bar, and adds 1 for each pixel more than 40 grey levels
    // below the window colour. With a window of grey 240, for instance, a pixel counts from 199
    // down. Two identical but empty pictures would pass the comparison above, and this is what
    // rules them out.
    for (int y = 0; y < stretch.height(); ++y)
        darker += qGray(leftOfThumb.pixel(30, y)) < qGray(ground.rgb()) - 40;
    QVERIFY2(darker >= 2, "no groove drawn");
}

QTEST_MAIN(TrackBarTest)
#include "TrackBarTest.moc"
