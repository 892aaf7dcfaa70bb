/*
 * Drives a window of custom controls through Qt's accessibility interfaces and through key events,
 * and checks what a listener reads and which clicks, focus moves and value changes come out. The
 * window is built anew for each test and data row, so no focus, value or disabled state carries
 * over. Actions asked for by an assistive technology are expected to wait for plain event
 * processing. Tests therefore make the call, often inside a pause, check that nothing has happened
 * yet, then run processEvents() and check the outcome. Positions need care: the table interface
 * takes row then column, while the board's own calls and its QPoints are column then row.
 */
#include "Accessibility.h"
#include "Canvas.h"
#include "ImageProbe.h"
#include "KeyStrokes.h"
#include "MessageLoop.h"
#include "PictureButton.h"
#include "PictureGrid.h"
#include "StatusBar.h"
#include "TrackBar.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Qt keeps the returned interface in its own cache, tied to the object, so callers must not delete
// it. It is null when nothing can describe the object, which the role test checks before going on.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A failed QVERIFY returns from this helper only, not from the test that called it. The failure is
// still recorded, but the caller's next lines run.
void press(QAccessibleInterface* iface)
{
    QVERIFY(iface->actionInterface());
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Runs action while a pause holds the input, the way an assistive technology's call lands
// in the middle of a show.
void duringAPause(const std::function<void()>& action)
{
    // The timer is due 20 ms into a pause of 200, so the action runs inside the pause and about
    // 180 ms of pause follow it. This works only while pause() keeps timers running, and the
    // action has to fit well inside that time. By the time this returns, the action has been
    // called but its effect should still be held.
    QTimer::singleShot(20, action);
    pause(200);
}

// Keys reach the controls through their window, as the platform delivers them.
void keyThroughWindow(QWidget* window, Qt::Key key, int autoRepeats = 0, Repeats repeats = Repeats::Flagged)
{
    // windowHandle() is a QWindow, so this picks the overload for that type and does not call
    // itself. It is null until the widget has a native window, so the widget must be a shown
    // top-level one, as init() makes it.
    keyThroughWindow(window->windowHandle(), key, autoRepeats, repeats);
}

} // namespace

// Qt Test runs the private slots as tests. One whose name ends in _data fills the table for its
// namesake, which then runs once per row with init() and cleanup() around each run.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once, before the first init(), so no control is asked for its interface before this
        // is in place.
        installAccessibility();
    }

    // A failure in here keeps the test function from running, so tests can take the controls as
    // present and the window as exposed.
    void init()
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 440);
        // The window becomes the parent and owner of the controls; the members are only handles to
        // them.
        button_ = new PictureButton(window_.get());
        button_->setAccessibleName(QStringLiteral("Jugar"));
        button_->setGeometry(0, 0, 60, 30);
        slider_ = new TrackBar(window_.get());
        // The low end, 1, is also the value the slider is expected to start with;
        // sliderValueIsReadAndSetAsInput() checks it before changing anything.
        slider_->setRange(1, 3);
        slider_->setAccessibleName(QStringLiteral("Velocidad"));
        slider_->setGeometry(100, 0, 120, 25);
        grid_ = new PictureGrid(window_.get());
        grid_->setAccessibleName(QStringLiteral("Tablero"));
        // Only the position is given here. With four cells of 80 pixels a side the board needs 320
        // by 320, which from (10, 40) fits in the window of 400 by 440.
        grid_->move(10, 40);
        bar_ = new StatusBar(window_.get());
        bar_->addPanel(190, false);
        bar_->addPanel(50, true);
        // Gives every cell a flat colour of its own, so pixel comparisons can tell the cells
        // apart. Column 2 of row 1 gets red 40 + 120 = 160 and green 40 + 60 = 100; the largest
        // index, 3, gives 220, still within 255.
        connect(grid_, &PictureGrid::drawCell, grid_,
                [](int col, int row, const QRect& rect, Canvas& canvas) {
                    canvas.setBrushColor(QColor(40 + 60 * col, 40 + 60 * row, 20));
                    canvas.fillRect(rect);
                });
        window_->show();
        // Grabbing, focus and keys sent through the window handle need a window that is really up,
        // so the tests wait for it here.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Destroys the controls together with their window. The raw pointers dangle from here until
    // the next init() sets them again.
    void cleanup() { window_.reset(); }

    void controlsHaveTheirRolesAndNames_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("button") << "button" << int(QAccessible::Button) << "Jugar";
        QTest::newRow("slider") << "slider" << int(QAccessible::Slider) << "Velocidad";
        QTest::newRow("board") << "board" << int(QAccessible::Table) << "Tablero";
        // The bar is given no accessible name in init(), so an empty one is expected.
        QTest::newRow("status bar") << "bar" << int(QAccessible::StatusBar) << "";
    }
    void controlsHaveTheirRolesAndNames()
    {
        QFETCH(QString, which);
        QFETCH(int, role);
        QFETCH(QString, name);
        // Any name that is not one of the first three falls through to the status bar, so a
        // misspelt row would test the wrong control. The casts give the branches one common type.
        QWidget* widget = which == "button" ? static_cast<QWidget*>(button_)
                          : which == "slider" ? static_cast<QWidget*>(slider_)
                          : which == "board"  ? static_cast<QWidget*>(grid_)
                                              : static_cast<QWidget*>(bar_);
        QAccessibleInterface* iface = accessible(widget);
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        // A listener climbs from a control to its window through parent(), so the link has to lead
        // to the very window the control was built in.
        QVERIFY(iface->parent());
        QCOMPARE(iface->parent()->object(), window_.get());
    }

    // Columns and rows count from 0 here and from 1 in the names, which also put the row first:
    // column 2, row 1 is read as "Fila 2, columna 3".
    void boardIsAFourByFourTableOfCellsNamedByRowAndColumn_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::newRow("top left") << 0 << 0 << "Fila 1, columna 1";
        QTest::newRow("column 3 of row 2") << 2 << 1 << "Fila 2, columna 3";
        QTest::newRow("column 1 of row 4") << 0 << 3 << "Fila 4, columna 1";
        QTest::newRow("bottom right") << 3 << 3 << "Fila 4, columna 4";
    }
    void boardIsAFourByFourTableOfCellsNamedByRowAndColumn()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, name);
        QAccessibleInterface* board = accessible(grid_);
        QAccessibleTableInterface* table = board->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 4);
        // The cells are the only children, 4 × 4 = 16; a header or a caption exposed as a child
        // would break this count.
        QCOMPARE(board->childCount(), 16);
        QAccessibleInterface* cell = table->cellAt(row, col);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), name);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), col);
        QCOMPARE(cell->parent(), board);
        // Index and child must be inverses, or a listener walking the table by index would land on
        // another cell.
        QCOMPARE(board->child(board->indexOfChild(cell)), cell);
        // The same cell, asked for twice, is one object to a listener.
        QCOMPARE(QAccessible::uniqueId(cell), QAccessible::uniqueId(table->cellAt(row, col)));
        // Where it is on the screen, and what stands there.
        const QRect onScreen(grid_->mapToGlobal(grid_->clientRect().topLeft() + QPoint(col * 80, row * 80)),
                             QSize(80, 80));
        // Accessible rectangles are in screen coordinates, hence mapToGlobal() above. Column 2 of
        // row 1 starts 160 pixels right of and 80 below the client area's corner. The centre is
        // then used for the way back, from a point to its cell.
        QCOMPARE(cell->rect(), onScreen);
        QCOMPARE(board->childAt(onScreen.center().x(), onScreen.center().y()), cell);
    }

    void aLitCellSaysSoInItsName()
    {
        // The interface is fetched once and read after each change, so the name has to follow the
        // board's present state and not what it was at the fetch. cellAt(1, 2) and setCell(2, 1,
        // ...) mean the same cell.
        QAccessibleInterface* cell = accessible(grid_)->tableInterface()->cellAt(1, 2);
        grid_->setCell(2, 1, QStringLiteral("C1"));
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Fila 2, columna 3, encendida"));
        grid_->setCell(2, 1, QString());
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Fila 2, columna 3"));
    }

    void statusPanelsReadTheirTexts()
    {
        QAccessibleInterface* iface = accessible(bar_);
        QCOMPARE(iface->childCount(), 2);
        bar_->setPanelText(0, QStringLiteral("Máquina: 1  Mov. - Jugador: 0 Mov."));
        bar_->setPanelText(1, QStringLiteral("TURNO DEL JUGADOR"));
        // The same text set a second time must leave the panel reading as before.
        bar_->setPanelText(1, QStringLiteral("TURNO DEL JUGADOR"));
        QCOMPARE(iface->child(0)->role(), QAccessible::StaticText);
        QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Máquina: 1  Mov. - Jugador: 0 Mov."));
        QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("TURNO DEL JUGADOR"));
    }

    void pressActionsAreClicksTakenWhenTheEventLoopComesRound_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("taken");
        QTest::newRow("button") << "button" << true << true;
        QTest::newRow("disabled button") << "button" << false << false;
        QTest::newRow("cell") << "cell" << true << true;
        QTest::newRow("cell of a disabled board") << "cell" << false << false;
    }
    // Clicks of the button and releases on the board are added together, so a press that reached
    // the wrong control as well would show as 2.
    void pressActionsAreClicksTakenWhenTheEventLoopComesRound()
    {
        QFETCH(QString, which);
        QFETCH(bool, enabled);
        QFETCH(bool, taken);
        QSignalSpy clicks(button_, &PictureButton::clicked);
        QSignalSpy releases(grid_, &PictureGrid::mouseUp);
        QWidget* target = which == "button" ? static_cast<QWidget*>(button_) : grid_;
        QAccessibleInterface* iface = which == "button" ? accessible(button_)
                                                        : accessible(grid_)->tableInterface()->cellAt(1, 2);
        // The list is compared with its order: press first, then focus. It is read before the
        // target is disabled.
        QCOMPARE(iface->actionInterface()->actionNames(),
                 (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()}));
        // Disabling comes before the press, so the disabled rows check that the request itself
        // comes to nothing. The action interface must still be there then, since press() verifies
        // it.
        target->setEnabled(enabled);
        press(iface);
        QCOMPARE(clicks.count() + releases.count(), 0); // never inside the call itself
        QCoreApplication::processEvents();
        QCOMPARE(clicks.count() + releases.count(), taken ? 1 : 0);
        if (taken && which == "cell") {
            // Arguments 2 and 3 of the signal are the x and y of the release. Mapped back, they
            // must give column 2, row 1, the cell asked for as cellAt(1, 2).
            const QList<QVariant> release = releases.first();
            QCOMPARE(release.at(0).value<Qt::MouseButton>(), Qt::LeftButton);
            QCOMPARE(grid_->mouseToCell(release.at(2).toInt(), release.at(3).toInt()), QPoint(2, 1));
        }
    }

    void pressDuringAPauseWaitsForTheNextPlainProcessing_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("button") << "button";
        QTest::newRow("cell") << "cell";
    }
    void pressDuringAPauseWaitsForTheNextPlainProcessing()
    {
        QFETCH(QString, which);
        QSignalSpy clicks(button_, &PictureButton::clicked);
        QSignalSpy releases(grid_, &PictureGrid::mouseUp);
        QAccessibleInterface* iface = which == "button" ? accessible(button_)
                                                        : accessible(grid_)->tableInterface()->cellAt(0, 0);
        // Two pauses in a row, as a show has: the press is held through both.
        duringAPause([iface] { press(iface); });
        // A press held only until the end of its own pause would come out during this second one,
        // and the count below would be 1 too early.
        pause(100);
        QCOMPARE(clicks.count() + releases.count(), 0);
        // Plain processing, outside any pause, is what lets the held press through, and it must do
        // so exactly once.
        QCoreApplication::processEvents();
        QCOMPARE(clicks.count() + releases.count(), 1);
    }

    void focusActionsWaitLikeClicks_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("taken");
        QTest::newRow("button") << "button" << true << true;
        QTest::newRow("disabled button") << "button" << false << false;
        QTest::newRow("slider") << "slider" << true << true;
        QTest::newRow("board") << "board" << true << true;
        QTest::newRow("cell") << "cell" << true << true;
        QTest::newRow("cell of a disabled board") << "cell" << false << false;
    }
    void focusActionsWaitLikeClicks()
    {
        QFETCH(QString, which);
        QFETCH(bool, enabled);
        QFETCH(bool, taken);
        QWidget* target = which == "button" ? static_cast<QWidget*>(button_)
                          : which == "slider" ? static_cast<QWidget*>(slider_)
                                              : static_cast<QWidget*>(grid_);
        // Row 2, column 1, which the board reports as focusCell() (1, 2). For the cell rows the
        // target is the board, since a cell is not a widget and the focus is held by the board.
        QAccessibleInterface* iface = which == "cell" ? accessible(grid_)->tableInterface()->cellAt(2, 1)
                                                      : accessible(target);
        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        // The focus is cleared after this, because a button that already had it would fail the
        // check made right after the pause.
        target->setEnabled(enabled);
        // The window gives its first focus to the button.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        duringAPause([actions] { actions->doAction(QAccessibleActionInterface::setFocusAction()); });
        QVERIFY(!target->hasFocus()); // a show holds it, as it holds a click
        QCoreApplication::processEvents();
        QCOMPARE(target->hasFocus(), taken);
        if (taken && which == "cell") {
            // Focus on a cell means two things: the board has the keyboard focus, and its current
            // cell is the one asked for. The cell's own state must agree.
            QCOMPARE(grid_->focusCell(), QPoint(1, 2));
            QVERIFY(iface->state().focused);
        }
    }

    // Whether a held press counts is decided when it is delivered, not when it was asked for. The
    // board is enabled again only after that delivery, and the second round of processing shows
    // that the press was dropped and not put off.
    void cellPressHeldByAShowIsDroppedByTheStillDisabledBoard()
    {
        QSignalSpy releases(grid_, &PictureGrid::mouseUp);
        grid_->setEnabled(false);
        duringAPause([this] { press(accessible(grid_)->tableInterface()->cellAt(0, 0)); });
        QCoreApplication::processEvents(); // the show's end: pending input, board still disabled
        grid_->setEnabled(true);
        QCoreApplication::processEvents();
        QCOMPARE(releases.count(), 0);
    }

    // The zero timer fires inside the box's own event loop, so the press is made while the box
    // blocks the window. The box is accepted at 100 ms. The processing after exec() would bring
    // out a press that was merely held, so a count of 0 means it was dropped.
    void pressWhileAModalBoxIsUpIsDropped()
    {
        QSignalSpy clicks(button_, &PictureButton::clicked);
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Brindel"), QStringLiteral("Has fallado!!!"));
        QTimer::singleShot(0, this, [this] { press(accessible(button_)); });
        QTimer::singleShot(100, &box, &QMessageBox::accept);
        box.exec();
        QCoreApplication::processEvents();
        QCOMPARE(clicks.count(), 0);
    }

    void sliderValueIsReadAndSetAsInput()
    {
        QAccessibleValueInterface* value = accessible(slider_)->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 1);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 3);
        // The value is asked for in mid-pause and must stay at 1 until the plain processing below,
        // as a press would wait.
        duringAPause([value] { value->setCurrentValue(3); });
        QCOMPARE(slider_->value(), 1); // a show reads the speed it started with
        QCoreApplication::processEvents();
        QCOMPARE(slider_->value(), 3);
        QCOMPARE(value->currentValue().toInt(), 3);
        // Without a pause around it, the request needs no more than one round of processing to
        // arrive.
        value->setCurrentValue(2);
        QCoreApplication::processEvents();
        QCOMPARE(slider_->value(), 2);
    }

    // An assistive technology steps a slider by its smallest step, from where it is, as the
    // arrow keys do: one position either way.
    void aStepMovesTheSpeedOnePosition_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("to");
        // Each way of stepping gets the same three rows. From either end there are two positions
        // of room, so a step of two would land on 3 or on 1 and not on the expected 2.
        for (const auto& [byKey, how] : {std::pair{false, "the smallest step"}, std::pair{true, "an arrow key"}}) {
            QTest::addRow("up by %s from the slowest", how) << byKey << 1 << +1 << 2;
            QTest::addRow("down by %s from the fastest", how) << byKey << 3 << -1 << 2;
            QTest::addRow("up by %s from the middle", how) << byKey << 2 << +1 << 3;
        }
    }
    void aStepMovesTheSpeedOnePosition()
    {
        QFETCH(bool, byKey);
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(int, to);
        // Set directly, so the starting place does not depend on the steps being tested.
        slider_->setValue(from);
        QAccessibleValueInterface* value = accessible(slider_)->valueInterface();
        QVERIFY(value);
        // A key goes to whatever has the focus in the window, so the slider must have it first;
        // the accessible way needs no focus.
        if (byKey) {
            slider_->setFocus(Qt::TabFocusReason);
            keyThroughWindow(window_.get(), direction > 0 ? Qt::Key_Right : Qt::Key_Left);
        } else {
            // Works out the target as a listener would: from 3 downwards with a step of 1 it asks
            // for 3 + (-1 × 1) = 2. A missing step size would convert to 0, leave the value where
            // it was and fail the check.
            value->setCurrentValue(value->currentValue().toInt() + direction * value->minimumStepSize().toInt());
            QCoreApplication::processEvents();
        }
        QVERIFY2(value->currentValue().toInt() == to,
                 qPrintable(QStringLiteral("one step from %1 gave %2, not %3: the speed moves by more than one "
                                           "position per step")
                                .arg(from)
                                .arg(value->currentValue().toInt())
                                .arg(to)));
    }

    void keysOnAFocusedButtonClick_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Space") << int(Qt::Key_Space) << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << 1;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << 1;
        // The letter row shows that the button picks its keys and does not click on just any.
        QTest::newRow("a letter") << int(Qt::Key_A) << 0;
    }
    void keysOnAFocusedButtonClick()
    {
        QFETCH(int, key);
        QFETCH(int, clicks);
        QSignalSpy spy(button_, &PictureButton::clicked);
        button_->setFocus(Qt::TabFocusReason);
        keyThroughWindow(window_.get(), Qt::Key(key));
        QCOMPARE(spy.count(), clicks);
    }

    // The policy is checked first, then a real click on the board, which could still take the
    // focus if the board's own mouse handling asked for it.
    void clicksNeverTakeTheFocus()
    {
        QCOMPARE(button_->focusPolicy(), Qt::TabFocus);
        QCOMPARE(grid_->focusPolicy(), Qt::TabFocus);
        QCOMPARE(slider_->focusPolicy(), Qt::TabFocus);
        QTest::mouseClick(grid_, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(!grid_->hasFocus());
    }

    // Each letter is one arrow press, starting from the top left cell. "RRDDLU" goes (1, 0), (2,
    // 0), (2, 1), (2, 2), (1, 2), (1, 1). The rows with more presses than there are cells show
    // that the frame stops at an edge and does not wrap round.
    void arrowsMoveTheFocusFrameWithinTheBoardAndSpaceClicksIt_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("none") << "" << QPoint(0, 0);
        QTest::newRow("right, down") << "RD" << QPoint(1, 1);
        QTest::newRow("stops at the left and top edges") << "LULU" << QPoint(0, 0);
        QTest::newRow("stops at the right edge") << "RRRRRR" << QPoint(3, 0);
        QTest::newRow("stops at the bottom edge") << "DDDDDDL" << QPoint(0, 3);
        QTest::newRow("there and back") << "RRDDLU" << QPoint(1, 1);
    }
    void arrowsMoveTheFocusFrameWithinTheBoardAndSpaceClicksIt()
    {
        QFETCH(QString, keys);
        QFETCH(QPoint, cell);
        const QMap<QChar, Qt::Key> arrows{
            {'L', Qt::Key_Left}, {'R', Qt::Key_Right}, {'U', Qt::Key_Up}, {'D', Qt::Key_Down}};
        QSignalSpy releases(grid_, &PictureGrid::mouseUp);
        grid_->setFocus(Qt::TabFocusReason);
        for (QChar k : keys)
            keyThroughWindow(window_.get(), arrows[k]);
        QCOMPARE(grid_->focusCell(), cell);
        // Moving the frame must not click; only the Space that follows may. The release it makes
        // has to carry a position inside the focused cell, which is checked by mapping it back.
        QCOMPARE(releases.count(), 0);
        keyThroughWindow(window_.get(), Qt::Key_Space);
        QCOMPARE(releases.count(), 1);
        QCOMPARE(grid_->mouseToCell(releases.first().at(2).toInt(), releases.first().at(3).toInt()), cell);
        // The focused cell is what a screen reader is told about.
        const QString name = QStringLiteral("Fila %1, columna %2").arg(cell.y() + 1).arg(cell.x() + 1);
        // A null here would crash the lines below, so it is checked first.
        QVERIFY(accessible(grid_)->focusChild());
        QCOMPARE(accessible(grid_)->focusChild()->text(QAccessible::Name), name);
        QVERIFY(accessible(grid_)->focusChild()->state().focused);
    }

    void focusFrameIsDrawnOverTheCellOnlyAfterTheKeyboardWasUsed()
    {
        // Taken before the board is given the focus, as the picture without a frame that the later
        // grabs are held against.
        const QImage plain = grid_->grab().toImage();
        // Focus that came without a key (the window's first focus, or a program's) shows nothing.
        grid_->setFocus(Qt::OtherFocusReason);
        QCOMPARE(grid_->grab().toImage(), plain);
        keyThroughWindow(window_.get(), Qt::Key_Right);
        const QImage framed = grid_->grab().toImage();
        const QRect client = grid_->clientRect();
        // One Right from the first cell leads to column 1, row 0, so the frame belongs in the 80
        // by 80 square that starts at x = 80.
        const QRect framedCell(client.topLeft() + QPoint(80, 0), QSize(80, 80));
        // Compares pixel by pixel, not as whole images, so that a failure names the first stray
        // pixel and its two colours.
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (!framedCell.contains(x, y) && framed.pixel(x, y) != plain.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 changed outside the framed cell: %3 to %4").arg(x).arg(y).arg(plain.pixel(x, y), 0, 16).arg(framed.pixel(x, y), 0, 16)));
        // The loop above would also pass with no frame drawn at all; this makes sure that
        // something changed inside the cell.
        QVERIFY(framed.copy(framedCell) != plain.copy(framedCell));
        // The picture inside the frame is left as it was.
        const QRect inside = framedCell.adjusted(6, 6, -6, -6);
        // Taking 6 pixels off each side leaves 68 by 68 that must be untouched, so the frame has
        // only that outer band of 6 to be drawn in.
        QCOMPARE(framed.copy(inside), plain.copy(inside));
        grid_->clearFocus();
        QCOMPARE(grid_->grab().toImage(), plain);
    }

    // Qt by default takes the focus away from a widget that is disabled, so the board has to keep
    // it by its own doing. If the focus slipped to the button, Space or Return would click that
    // instead, which is why its clicks are counted too.
    void disabledBoardKeepsTheFocusAndDropsItsKeys()
    {
        QSignalSpy releases(grid_, &PictureGrid::mouseUp);
        QSignalSpy clicks(button_, &PictureButton::clicked);
        grid_->setFocus(Qt::TabFocusReason);
        grid_->setEnabled(false);
        QVERIFY(grid_->hasFocus());
        keyThroughWindow(window_.get(), Qt::Key_Space);
        keyThroughWindow(window_.get(), Qt::Key_Right);
        keyThroughWindow(window_.get(), Qt::Key_Return);
        grid_->setEnabled(true);
        QVERIFY(grid_->hasFocus());
        // The Right pressed while disabled must be lost, not kept and applied once the board is
        // enabled.
        QCOMPARE(grid_->focusCell(), QPoint(0, 0));
        QCOMPARE(releases.count() + clicks.count(), 0);
    }

    void aHeldKeyClicksOnceForItsFirstPress_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<int>("key");
        QTest::addColumn<Repeats>("repeats");
        // Two controls, two keys and two kinds of repeat make eight rows. The unflagged kind
        // matters because there the control can't rely on the event's own auto-repeat mark.
        for (const auto& [which, control] : {std::pair{"board", "the board"}, std::pair{"button", "a button"}})
            for (const auto& [key, keyName] : {std::pair{Qt::Key_Space, "Space"}, std::pair{Qt::Key_Return, "Return"}})
                for (const auto& [repeats, how] : {std::pair{Repeats::Flagged, "flagged"}, std::pair{Repeats::Unflagged, "unflagged"}})
                    QTest::addRow("%s on %s, repeats %s", keyName, control, how)
                        << QString::fromLatin1(which) << int(key) << repeats;
    }
    void aHeldKeyClicksOnceForItsFirstPress()
    {
        QFETCH(QString, which);
        QFETCH(int, key);
        QFETCH(Repeats, repeats);
        QSignalSpy clicks(button_, &PictureButton::clicked);
        QSignalSpy releases(grid_, &PictureGrid::mouseUp);
        QWidget* target = which == "board" ? static_cast<QWidget*>(grid_) : button_;
        target->setFocus(Qt::TabFocusReason);
        // Five repeats follow the first press and must add nothing. The second hold below has to
        // count again, so whatever marks the key as held must be cleared between the two.
        keyThroughWindow(window_.get(), Qt::Key(key), 5, repeats);
        QCOMPARE(clicks.count() + releases.count(), 1);
        // Held again: one more.
        keyThroughWindow(window_.get(), Qt::Key(key), 3, repeats);
        QCOMPARE(clicks.count() + releases.count(), 2);
    }

    // The player tabs to the board, another window is activated while the board is disabled
    // (a show), this one again, then the board is enabled.
    void boardEnabledAfterItsWindowCameBackHasTheFocusAgain()
    {
        // Grabbed before the board has the focus, so it shows the first cell without its frame.
        const QImage plain = grid_->grab().toImage();
        QSignalSpy releases(grid_, &PictureGrid::mouseUp);
        grid_->setFocus(Qt::TabFocusReason);
        QVERIFY(grid_->hasFocus());
        grid_->setEnabled(false);
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        // Both switches are waited for, since activation comes from the window system some time
        // after it is asked for. Enabling the board too early would test another case.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // No events are processed between this and the checks, so the focus has to be back by the
        // time setEnabled() returns.
        grid_->setEnabled(true);

        QVERIFY(grid_->hasFocus());
        QCOMPARE(QApplication::focusWidget(), grid_);
        QAccessibleInterface* focused = accessible(grid_)->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Fila 1, columna 1"));
        QVERIFY(focused->state().focused);
        // The frame is back on the cell the keys act on.
        const QImage shown = grid_->grab().toImage();
        const QRect firstCell(grid_->clientRect().topLeft(), QSize(80, 80));
        QVERIFY(shown.copy(firstCell) != plain.copy(firstCell));
        // The frame and the accessible focus could be right while keys still went elsewhere; a
        // release from Space shows that they reach the board.
        keyThroughWindow(window_.get(), Qt::Key_Space);
        QCOMPARE(releases.count(), 1);
    }

    // Without the player's keys, a window that comes back with the board still enabled gives
    // it the focus itself, and one that is not active takes nothing.
    void boardEnabledWhileItsWindowIsInTheBackgroundTakesNoFocus()
    {
        grid_->setFocus(Qt::TabFocusReason);
        grid_->setEnabled(false);
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Here the board is enabled while the other window is active. It must neither take the
        // focus nor bring its own window forward; the focus comes only with the activation below.
        grid_->setEnabled(true);
        QVERIFY(!grid_->hasFocus());
        QVERIFY(other.isActiveWindow());
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QVERIFY(grid_->hasFocus());
    }

private:
    // The only owner. The pointers below belong to its child controls and are valid from init() to
    // cleanup().
    std::unique_ptr<QWidget> window_;
    PictureButton* button_ = nullptr;
    TrackBar* slider_ = nullptr;
    PictureGrid* grid_ = nullptr;
    StatusBar* bar_ = nullptr;
};

// Lets Repeats be stored in a QVariant, which the data table of
// aHeldKeyClicksOnceForItsFirstPress() needs for its column. The macro has to stand outside any
// namespace or class.
Q_DECLARE_METATYPE(Repeats)

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
