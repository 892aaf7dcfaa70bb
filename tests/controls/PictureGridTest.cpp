/*
 * Checks PictureGrid: its cell contents, its geometry inside a two-pixel border, which cells it
 * asks to have drawn, and when it reports a mouse release. Before each test, init() puts a board
 * at (10, 10) in a coloured window and connects a handler that notes each drawCell in drawn_
 * without painting anything. Tests either compare those notes with an expected list, or add a
 * painting handler and count pixels in a grab of the window. Mouse tests watch the mouseUp signal.
 * Three coordinate systems meet here: the window, the widget 10 pixels further in, and the client
 * area 2 pixels inside the widget.
 */
#include "Canvas.h"
#include "ImageProbe.h"
#include "PictureGrid.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QColor WindowColour(255, 0, 255);
const QPoint BoardOrigin(10, 10);

// Turns one drawCell call into text, so that lists of calls can be compared and read in a failure
// message. Cell (1, 2) gives "1,2 at 80,160 80x80".
QString describeCell(int col, int row, const QRect& rect)
{
    return QStringLiteral("%1,%2 at %3,%4 %5x%6")
        .arg(col).arg(row).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QColor cellColour(int col, int row)
{
    // Gives each of the 16 cells a colour of its own, with red telling the column and green the
    // row: cell (3, 1) is (220, 100, 20). Blue stays at 20, so no cell can match the window
    // colour, whose blue is 255.
    return QColor(40 + 60 * col, 40 + 60 * row, 20);
}

} // namespace

class PictureGridTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cellsStartUnlitAndAreAddressedColumnFirst();
    void clientSizeIsTheAreaInsideATwoPixelBorder_data();
    void clientSizeIsTheAreaInsideATwoPixelBorder();
    void repaintNowDrawsEveryCellRowByRowBeforeReturning();
    void handlersDrawInClientCoordinatesAndNeverOverTheBorder();
    void cellsLeftUndrawnShowTheWindowBehind();
    void partialRepaintDrawsOnlyTheCellsItTouches_data();
    void partialRepaintDrawsOnlyTheCellsItTouches();
    void mouseToCellMapsClientPixels_data();
    void mouseToCellMapsClientPixels();
    void releaseOfAnyButtonReportsButtonModifiersAndClientPosition_data();
    void releaseOfAnyButtonReportsButtonModifiersAndClientPosition();
    void pressAloneReportsNothing();
    void clickOnTheBorderReportsNothing();
    void onlyALeftPressKeepsTheMouse_data();
    void onlyALeftPressKeepsTheMouse();
    void releaseFarOutsideAfterAPressOnTheBoardStillReports();
    void pressHeldWhileTheBoardWasDisabledIsForgotten();
    void disabledBoardReportsNoRelease_data();
    void disabledBoardReportsNoRelease();
    void withoutTheAccessibilityLayerItsChangesRaiseNoComplaint();

private:
    void paintCellsInTheirColours();
    QImage windowShot() const { return window_->grab().toImage(); }
    QStringList recordDrawnCells();

    // Owns the board as its parent widget; grid_ is valid from init() until cleanup().
    std::unique_ptr<QWidget> window_;
    PictureGrid* grid_ = nullptr;
    // The drawCell calls in the order they came. Showing the window can already add to it, so a
    // test that compares it clears it just before the repaint it is about.
    QStringList drawn_;
};

void PictureGridTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->resize(500, 500);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, WindowColour);
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    grid_ = new PictureGrid(window_.get());
    grid_->move(BoardOrigin);
    drawn_.clear();
    // Leaves the canvas untouched, so a test that adds no painting handler sees a board whose
    // cells are not drawn.
    connect(grid_, &PictureGrid::drawCell, this,
            [this](int col, int row, const QRect& rect, Canvas&) { drawn_ << describeCell(col, row, rect); });
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void PictureGridTest::cleanup()
{
    // Deletes the board as well, and with it the connections made from its signals.
    window_.reset();
}

void PictureGridTest::withoutTheAccessibilityLayerItsChangesRaiseNoComplaint()
{
    // A board on its own is a plain widget to Qt, with no parts: telling of a change to
    // one of its cells would only earn a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("accessible")));
    grid_->setCell(2, 1, QStringLiteral("C1"));
    grid_->setCell(2, 1, QString());
    grid_->setFocus(Qt::TabFocusReason);
    grid_->setFocusCell(QPoint(3, 3));
    QCOMPARE(grid_->focusCell(), QPoint(3, 3));
    QCOMPARE(grid_->cell(2, 1), QString());
}

void PictureGridTest::paintCellsInTheirColours()
{
    // Adds a second handler beside the recorder from init(), so drawn_ keeps growing while the
    // cells are painted.
    connect(grid_, &PictureGrid::drawCell, this,
            [](int col, int row, const QRect& rect, Canvas& canvas) {
                canvas.setBrushColor(cellColour(col, row));
                // Outer cells spill outwards on purpose: the border must survive it.
                const int last = PictureGrid::ColCount - 1;
                // Cell (0, 0) becomes a fill from (-6, -6) of 86 x 86 pixels. The border is 2
                // pixels wide, so without clipping the spill would cover it.
                canvas.fillRect(rect.adjusted(col == 0 ? -6 : 0, row == 0 ? -6 : 0,
                                              col == last ? 6 : 0, row == last ? 6 : 0));
            });
}

void PictureGridTest::cellsStartUnlitAndAreAddressedColumnFirst()
{
    grid_->setCell(3, 1, QStringLiteral("R"));
    for (int col = 0; col < PictureGrid::ColCount; ++col) {
        for (int row = 0; row < PictureGrid::RowCount; ++row) {
            // Just (3, 1) may hold the text. If column and row were swapped, it would turn up at
            // (1, 3) and both cells would fail.
            const QString expected = (col == 3 && row == 1) ? QStringLiteral("R") : QString();
            QCOMPARE(grid_->cell(col, row), expected);
        }
    }
}

void PictureGridTest::clientSizeIsTheAreaInsideATwoPixelBorder_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<QSize>("widgetSize");

    // The border adds 2 pixels on each side: 320 + 2 + 2 = 324.
    QTest::newRow("the whole board") << 320 << 320 << QSize(324, 324);
    QTest::newRow("a smaller window") << 200 << 90 << QSize(204, 94);
}

void PictureGridTest::clientSizeIsTheAreaInsideATwoPixelBorder()
{
    QFETCH(int, clientWidth);
    QFETCH(int, clientHeight);
    QFETCH(QSize, widgetSize);

    grid_->setClientWidth(clientWidth);
    grid_->setClientHeight(clientHeight);

    QCOMPARE(grid_->size(), widgetSize);
    // The client rectangle is given in widget coordinates, hence the offset of (2, 2). Resizing
    // must also leave the board where it was.
    QCOMPARE(grid_->clientRect(), QRect(2, 2, clientWidth, clientHeight));
    QCOMPARE(grid_->pos(), BoardOrigin);
}

// Builds the list expected of a full repaint from the geometry alone: four by four cells of 80
// pixels, rows in the outer loop and columns in the inner one. The comparison is between ordered
// lists, so the drawing order is tested too.
QStringList PictureGridTest::recordDrawnCells()
{
    QStringList cells;
    for (int row = 0; row < PictureGrid::RowCount; ++row) {
        for (int col = 0; col < PictureGrid::ColCount; ++col)
            cells << describeCell(col, row, QRect(80 * col, 80 * row, 80, 80));
    }
    return cells;
}

void PictureGridTest::repaintNowDrawsEveryCellRowByRowBeforeReturning()
{
    QCOMPARE(grid_->totalCellWidth(), 320);
    QCOMPARE(grid_->totalCellHeight(), 320);
    drawn_.clear();

    // No events are processed between this call and the comparison, so the drawing must be
    // finished when it returns.
    grid_->repaintNow();

    QCOMPARE(drawn_, recordDrawnCells());
}

void PictureGridTest::handlersDrawInClientCoordinatesAndNeverOverTheBorder()
{
    paintCellsInTheirColours();
    const QImage shot = windowShot();
    // The client area starts at (12, 12) in the window, which puts cell (1, 2) at (92, 172).
    const QPoint client = BoardOrigin + QPoint(2, 2);

    for (int row = 0; row < PictureGrid::RowCount; ++row) {
        for (int col = 0; col < PictureGrid::ColCount; ++col) {
            const QRect cell(client + QPoint(80 * col, 80 * row), QSize(80, 80));
            QCOMPARE(countPixels(shot, is(cellColour(col, row)), cell), 80 * 80);
        }
    }
    const QRect board(BoardOrigin, QSize(324, 324));
    // Taking the client area out of the board leaves the two-pixel ring, which QRegion hands over
    // as separate strips.
    const QRegion border = QRegion(board).subtracted(QRect(client, QSize(320, 320)));
    for (const QRect& strip : border) {
        // The two corner cells are enough to test all four sides: (0, 0) spills to the left and
        // upwards, (3, 3) to the right and downwards.
        QCOMPARE(countPixels(shot, is(cellColour(0, 0)), strip), 0);
        QCOMPARE(countPixels(shot, is(cellColour(3, 3)), strip), 0);
    }
}

void PictureGridTest::cellsLeftUndrawnShowTheWindowBehind()
{
    const QImage shot = windowShot();
    const QRect clientOnWindow(BoardOrigin + QPoint(2, 2), QSize(320, 320));

    QCOMPARE(countPixels(shot, is(WindowColour), clientOnWindow), 320 * 320);
    // The top left corner of the border must not show the window, so the board does paint its
    // border when the cells are left undrawn.
    QCOMPARE(countPixels(shot, is(WindowColour), QRect(BoardOrigin, QSize(2, 2))), 0);
}

void PictureGridTest::partialRepaintDrawsOnlyTheCellsItTouches_data()
{
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<QRect>("dirty"); // widget coordinates
    QTest::addColumn<QStringList>("cells");

    const auto cell = [](int col, int row) {
        return describeCell(col, row, QRect(80 * col, 80 * row, 80, 80));
    };
    // The dirty rectangles carry the border offset of 2, while the expected cells are in client
    // coordinates. Here client point (90, 170) lies in column 90 / 80 = 1 and row 170 / 80 = 2.
    QTest::newRow("inside one cell") << 320 << QRect(2 + 80 + 10, 2 + 160 + 10, 5, 5)
                                     << QStringList{cell(1, 2)};
    QTest::newRow("across two cells of a row") << 320 << QRect(2 + 75, 2 + 5, 10, 10)
                                               << QStringList{cell(0, 0), cell(1, 0)};
    // Covers client x 85 to 164 and y 75 to 84, so columns 1 and 2 in rows 0 and 1.
    QTest::newRow("across two rows, row first") << 320 << QRect(2 + 85, 2 + 75, 80, 10)
                                                << QStringList{cell(1, 0), cell(2, 0), cell(1, 1), cell(2, 1)};
    QTest::newRow("the left border only") << 320 << QRect(0, 0, 2, 324) << QStringList{};
    // With a client width of 400 there are 80 pixels to the right of the last cell, which ends at
    // 320. Nothing is to be drawn for them.
    QTest::newRow("client area past the cells") << 400 << QRect(2 + 330, 2 + 10, 60, 300)
                                                << QStringList{};
}

void PictureGridTest::partialRepaintDrawsOnlyTheCellsItTouches()
{
    QFETCH(int, clientWidth);
    QFETCH(QRect, dirty);
    QFETCH(QStringList, cells);
    grid_->setClientWidth(clientWidth);
    // Lets any repaint caused by the new width happen now, so that the list cleared next holds
    // just the cells of the repaint under test.
    QCoreApplication::processEvents();
    drawn_.clear();

    grid_->repaint(dirty);

    QCOMPARE(drawn_, cells);
}

void PictureGridTest::mouseToCellMapsClientPixels_data()
{
    QTest::addColumn<QPoint>("client");
    QTest::addColumn<QPoint>("cell");

    QTest::newRow("first pixel") << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("last pixel of the first cell") << QPoint(79, 79) << QPoint(0, 0);
    QTest::newRow("first pixel of the second column") << QPoint(80, 79) << QPoint(1, 0);
    QTest::newRow("first pixel of the second row") << QPoint(79, 80) << QPoint(0, 1);
    QTest::newRow("column first") << QPoint(250, 10) << QPoint(3, 0);
    QTest::newRow("last pixel of the board") << QPoint(319, 319) << QPoint(3, 3);
    QTest::newRow("just right of the board") << QPoint(320, 10) << QPoint(-1, -1);
    QTest::newRow("just below the board") << QPoint(10, 320) << QPoint(-1, -1);
    // Integer division in C++ rounds towards zero, so -1 / 80 is 0 and would pass for the first
    // column. Negative positions therefore need a check of their own.
    QTest::newRow("just left of the board") << QPoint(-1, 10) << QPoint(-1, -1);
    QTest::newRow("just above the board") << QPoint(10, -1) << QPoint(-1, -1);
    QTest::newRow("far outside") << QPoint(5000, -3000) << QPoint(-1, -1);
}

void PictureGridTest::mouseToCellMapsClientPixels()
{
    QFETCH(QPoint, client);
    QFETCH(QPoint, cell);

    QCOMPARE(grid_->mouseToCell(client.x(), client.y()), cell);
}

void PictureGridTest::releaseOfAnyButtonReportsButtonModifiersAndClientPosition_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("widgetPos");

    // Widget points (2, 2) and (321, 321) are the first and last client pixels, (0, 0) and (319,
    // 319).
    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << QPoint(2, 2);
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers() << QPoint(321, 321);
    QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers() << QPoint(100, 200);
    QTest::newRow("left with shift") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                     << QPoint(170, 90);
}

void PictureGridTest::releaseOfAnyButtonReportsButtonModifiersAndClientPosition()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, widgetPos);
    QSignalSpy ups(grid_, &PictureGrid::mouseUp);

    // Through the window, as the platform delivers a click.
    QTest::mouseClick(window_->windowHandle(), button, modifiers, BoardOrigin + widgetPos);

    QCOMPARE(ups.count(), 1);
    const QList<QVariant> up = ups.takeFirst();
    // The signal carries the button, the modifiers and then x and y, with the border already taken
    // off.
    QCOMPARE(up.at(0).value<Qt::MouseButton>(), button);
    QCOMPARE(up.at(1).value<Qt::KeyboardModifiers>(), modifiers);
    QCOMPARE(up.at(2).toInt(), widgetPos.x() - 2);
    QCOMPARE(up.at(3).toInt(), widgetPos.y() - 2);
}

// The border is no part of the board: its press is not the board's, nor is the release.
void PictureGridTest::clickOnTheBorderReportsNothing()
{
    QSignalSpy ups(grid_, &PictureGrid::mouseUp);

    // One point in the top left corner, then one each on the left, right and bottom borders. In a
    // widget 324 pixels wide, x = 322 is the first column of the right border.
    for (const QPoint& border : {QPoint(0, 1), QPoint(1, 200), QPoint(322, 5), QPoint(100, 323)})
        QTest::mouseClick(grid_, Qt::LeftButton, {}, border);

    QCOMPARE(ups.count(), 0);
}

// Where a release lands decides for the right and middle buttons; a left press on the cells
// keeps the mouse, so its release counts anywhere, and a left release whose press was not
// on the cells counts nowhere. Positions are in the window, the board's cells from (12, 12).
void PictureGridTest::onlyALeftPressKeepsTheMouse_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<bool>("reported");

    // In client coordinates cell is (40, 40), in column 0 and row 0, and otherCell is (280, 200),
    // in column 3 and row 2. The board ends at 10 + 324 = 334, which leaves (400, 450) outside,
    // and x = 11 falls on the left border.
    const QPoint cell(52, 52), otherCell(292, 212), outside(400, 450), border(11, 100);
    QTest::newRow("right: cell to outside") << Qt::RightButton << cell << outside << false;
    QTest::newRow("right: cell to border") << Qt::RightButton << cell << border << false;
    QTest::newRow("right: outside to cell") << Qt::RightButton << outside << otherCell << true;
    QTest::newRow("right: border to cell") << Qt::RightButton << border << cell << true;
    QTest::newRow("right: cell to other cell") << Qt::RightButton << cell << otherCell << true;
    QTest::newRow("middle: cell to outside") << Qt::MiddleButton << cell << outside << false;
    QTest::newRow("middle: outside to cell") << Qt::MiddleButton << outside << cell << true;
    QTest::newRow("left: cell to outside") << Qt::LeftButton << cell << outside << true;
    QTest::newRow("left: outside to cell") << Qt::LeftButton << outside << cell << false;
}

void PictureGridTest::onlyALeftPressKeepsTheMouse()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, reported);
    QSignalSpy ups(grid_, &PictureGrid::mouseUp);

    // Sent to the window rather than to the board, so that finding the receiver is part of the
    // test.
    QTest::mousePress(window_->windowHandle(), button, {}, pressAt);
    QTest::mouseRelease(window_->windowHandle(), button, {}, releaseAt);

    QCOMPARE(ups.count(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(ups.at(0).at(0).value<Qt::MouseButton>(), button);
        // A release outside the board keeps its true position: (400, 450) is reported as (388,
        // 438).
        const QPoint client = releaseAt - BoardOrigin - QPoint(2, 2);
        QCOMPARE(QPoint(ups.at(0).at(2).toInt(), ups.at(0).at(3).toInt()), client);
    }
}

void PictureGridTest::pressAloneReportsNothing()
{
    QSignalSpy ups(grid_, &PictureGrid::mouseUp);

    QTest::mousePress(grid_, Qt::LeftButton, {}, QPoint(50, 50));

    QCOMPARE(ups.count(), 0);
    // Ends the press, so that no button is still held when the next test starts.
    QTest::mouseRelease(grid_, Qt::LeftButton, {}, QPoint(50, 50));
}

void PictureGridTest::releaseFarOutsideAfterAPressOnTheBoardStillReports()
{
    QSignalSpy ups(grid_, &PictureGrid::mouseUp);

    QTest::mousePress(grid_, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(grid_, Qt::LeftButton, {}, QPoint(900, -40));

    QCOMPARE(ups.count(), 1);
    // The position is not clamped to the board: 900 - 2 = 898 and -40 - 2 = -42. mouseToCell() is
    // what tells a receiver that no cell was hit.
    QCOMPARE(ups.at(0).at(2).toInt(), 898);
    QCOMPARE(ups.at(0).at(3).toInt(), -42);
    QCOMPARE(grid_->mouseToCell(898, -42), QPoint(-1, -1));
}

// A button held on the board while it was disabled must not make a later border click count.
void PictureGridTest::pressHeldWhileTheBoardWasDisabledIsForgotten()
{
    QSignalSpy ups(grid_, &PictureGrid::mouseUp);

    QTest::mousePress(grid_, Qt::LeftButton, {}, QPoint(100, 100));
    grid_->setEnabled(false);
    QTest::mouseRelease(grid_, Qt::LeftButton, {}, QPoint(100, 100));
    grid_->setEnabled(true);
    // x = 0 is on the border. If the first press were still remembered, this release would count,
    // since a left press on the cells makes its release count anywhere.
    QTest::mouseClick(grid_, Qt::LeftButton, {}, QPoint(0, 100));

    QCOMPARE(ups.count(), 0);
}

void PictureGridTest::disabledBoardReportsNoRelease_data()
{
    QTest::addColumn<bool>("disableBeforePress");

    QTest::newRow("disabled before the press") << true;
    QTest::newRow("disabled while the button is held") << false;
}

void PictureGridTest::disabledBoardReportsNoRelease()
{
    QFETCH(bool, disableBeforePress);
    QSignalSpy ups(grid_, &PictureGrid::mouseUp);

    if (disableBeforePress)
        grid_->setEnabled(false);
    QTest::mousePress(grid_, Qt::LeftButton, {}, QPoint(50, 50));
    // In the first row the board is disabled already and this changes nothing; in the second it is
    // disabled here, between press and release.
    grid_->setEnabled(false);
    QTest::mouseRelease(grid_, Qt::LeftButton, {}, QPoint(50, 50));

    QCOMPARE(ups.count(), 0);
}

QTEST_MAIN(PictureGridTest)
#include "PictureGridTest.moc"
