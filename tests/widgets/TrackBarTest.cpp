/*
 * Clicks on a TrackBar in a shown window and checks the resulting value and keyboard focus. Before
 * each test init builds a fresh window and a bar that starts at 1 in a range of 1 to 3, and
 * cleanup destroys both. ProbedTrackBar works out the click points from the style in use, so the
 * tests hold no fixed groove coordinates.
 */
#include "TrackBar.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

#include <memory>

namespace {

// Knows where the style put the groove, so clicks land on it as a player's would.
class ProbedTrackBar : public TrackBar {
public:
    using TrackBar::TrackBar;

    QPoint onGrooveNear(Qt::Edge edge) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        // Two pixels in from the end, so the point is still inside the groove's rectangle.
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

private:
    std::unique_ptr<QWidget> window_;
    // Owned by window_ through Qt's parent link, so it is valid only between init and cleanup.
    ProbedTrackBar* bar_ = nullptr;
};

void TrackBarTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->resize(300, 100);
    bar_ = new ProbedTrackBar(window_.get());
    bar_->setGeometry(10, 10, 200, 40);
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
    // The bar is already at its maximum of 3, so a further click must change nothing.
    QTest::mouseClick(bar_, Qt::LeftButton, {}, nearRightEnd);
    QCOMPARE(bar_->value(), 3);
    QTest::mouseClick(bar_, Qt::LeftButton, {}, nearLeftEnd);
    QCOMPARE(bar_->value(), 2);
}

void TrackBarTest::clickLeavesTheKeyboardFocusWhereItWas()
{
    auto* other = new QWidget(window_.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(250, 10, 20, 20);
    // A child added to a window that is already visible stays hidden until shown, and a hidden
    // widget cannot take the focus.
    other->show();
    other->setFocus();
    QCOMPARE(QApplication::focusWidget(), other);

    QTest::mouseClick(bar_, Qt::LeftButton, {}, bar_->onGrooveNear(Qt::RightEdge));

    QCOMPARE(QApplication::focusWidget(), other);
    // Shows that the click did reach the bar, so the unchanged focus is not just a missed click.
    QCOMPARE(bar_->value(), 2);
}

QTEST_MAIN(TrackBarTest)
#include "TrackBarTest.moc"
