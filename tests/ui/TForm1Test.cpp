/*
 * Builds the real form, shows it and checks its layout, its painting and its answers to the mouse.
 * QtTest runs init and cleanup around every test function and every data row, so state that one
 * test writes into the form does not reach the next. Painting is judged by pixels, grabbed from
 * the widgets or drawn through GridDrawCell onto an image of the test's own. The click tests first
 * call setUpPlayersTurn, which writes the form's fields directly instead of playing the machine's
 * show. Where a click must open a message box, the reader of that box is set up before the click.
 */
#include "Application.h"
#include "Canvas.h"
#include "ModalBoxProbe.h"
#include "TForm1.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// First and last text columns and the top text row inside [x0, x1) of a bar grab:
// text pixels are the dark ones.
QRect textBounds(const QImage& image, int x0, int x1)
{
    // A null rectangle united with another gives the other, so the bounds start at the first dark
    // pixel and stay empty when there is none. The limit of 80 also keeps the red panel out: qGray
    // of (255, 0, 0) is 255 * 11 / 32, which is 87.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 80)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

class TForm1Test : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        form->show();
        // The tests that follow grab pixels and send clicks through the native window, so the form
        // has to be really on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // This runs after a failed test too, and destroys the form while the application object in
    // main is still alive, as Qt requires of widgets.
    void cleanup() { form.reset(); }

    void windowIsFixedAtItsClientSizeWithoutMaximise()
    {
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form->size(), QSize(359, 403));
        QCOMPARE(form->minimumSize(), QSize(359, 403));
        QCOMPARE(form->maximumSize(), QSize(359, 403));
        QCOMPARE(form->windowTitle(), QStringLiteral("El  Brindel "));
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form->windowIcon().isNull());
    }

    void controlsStandWhereTheFormPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Label1") << "Label1" << QRect(336, 0, 9, 19);
        QTest::newRow("Label2") << "Label2" << QRect(184, 0, 7, 24);
        QTest::newRow("Label3") << "Label3" << QRect(232, 24, 61, 13);
        QTest::newRow("BJugar") << "BJugar" << QRect(16, 2, 66, 35);
        QTest::newRow("BSalir") << "BSalir" << QRect(104, 4, 55, 35);
        // 320 × 320 inside its 2-pixel sunken border, whatever the form stored.
        QTest::newRow("Grid") << "Grid" << QRect(16, 40, 324, 324);
        // The bar reaches exactly to the bottom of the window: 378 + 25 = 403.
        QTest::newRow("Bar") << "Bar" << QRect(0, 378, 359, 25);
        QTest::newRow("Velocidad") << "Velocidad" << QRect(200, 0, 129, 25);
    }
    void controlsStandWhereTheFormPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        // The lookup goes by object name, so the controls must keep these names as well as their
        // places. A missing one ends the test at the next line, before the pointer is used.
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(control->isVisible());
    }

    void boardClientAreaIsExactlyTheCells()
    {
        QCOMPARE(form->Grid->clientRect().size(), QSize(320, 320));
    }

    // The status line changes at every step of a show; the board must not be drawn again
    // for it (the form beneath the bar would be, and the form's paint asks for the board).
    void statusBarChangesDrawNoBoardCell()
    {
        // The first show's own paints are done before counting.
        QCoreApplication::sendPostedEvents();
        // Paints left over from showing the form would otherwise be counted as cells drawn by the
        // status line.
        QCoreApplication::processEvents();
        int cellsDrawn = 0;
        int panelsDrawn = 0;
        connect(form->Grid, &PictureGrid::drawCell, form.get(), [&cellsDrawn] { ++cellsDrawn; });
        form->setStatusLine("Máquina: 1  Mov. - Jugador: 0 Mov.");
        form->repaintStatusBar();
        // The update is painted at the next round of the event loop: wait for the bar's own
        // panels, then nothing of the board may have come with them.
        connect(form->Bar, &StatusBar::drawPanel, form.get(), [&panelsDrawn] { ++panelsDrawn; });
        form->Bar->update();
        QTRY_VERIFY(panelsDrawn > 0);
        // This must be checked before the form is updated below, since that update is expected to
        // draw cells.
        QCOMPARE(cellsDrawn, 0);
        // While the form's own paint still brings the board.
        form->update();
        // It also proves that the counter works: a signal that was never emitted would have given
        // the zero above as well.
        QTRY_VERIFY(cellsDrawn > 0);
    }

    void controlsCarryTheirSettings()
    {
        QCOMPARE(form->Label1->text(), QStringLiteral("+"));
        QCOMPARE(form->Label2->text(), QStringLiteral("-"));
        QCOMPARE(form->Label3->text(), QStringLiteral("Velocidad "));
        QVERIFY(form->Label3->font().bold());
        // Qt returns -1 here for a font sized in points, so this also checks that the size is set
        // in pixels.
        QCOMPARE(form->Label2->font().pixelSize(), 21);
        QCOMPARE(form->Velocidad->minimum(), 1);
        QCOMPARE(form->Velocidad->maximum(), 3);
        QCOMPARE(form->Velocidad->value(), 1);
        QCOMPARE(form->Velocidad->pageStep(), 1);
        // The Tab key can reach the slider, but a click on it does not take the keyboard focus.
        QCOMPARE(form->Velocidad->focusPolicy(), Qt::TabFocus);
        QVERIFY(!form->Image1->isVisible());
        QVERIFY(!form->Image2->isVisible());
        QCOMPARE(form->CeldaApagada->size(), QSize(80, 80));
        QCOMPARE(form->CeldaEncendida->size(), QSize(80, 80));
        QCOMPARE(form->font().family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(form->font().pixelSize(), 11);
    }

    void startsWaitingWithAnEmptyStatusLine()
    {
        // Both flags set is the "waiting" state of the turn indicator's table below, not the
        // machine's turn.
        QVERIFY(form->TurnoMaquina);
        QVERIFY(form->EnEspera);
        QCOMPARE(form->Nivel, 1);
        QCOMPARE(form->Bar->panelText(0), QString());
    }

    void turnIndicatorShowsWhoseTurnItIs_data()
    {
        QTest::addColumn<bool>("turnoMaquina");
        QTest::addColumn<bool>("enEspera");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("textX");
        // An invalid colour stands for the window's own: read off the bar beside the panels.
        QTest::newRow("waiting") << true << true << QColor() << 200;
        QTest::newRow("machine") << true << false << QColor(255, 0, 0) << 200;
        QTest::newRow("player") << false << false << QColor(0, 255, 255) << 205;
        QTest::newRow("gameOver") << false << true << QColor() << 200;
    }
    void turnIndicatorShowsWhoseTurnItIs()
    {
        QFETCH(bool, turnoMaquina);
        QFETCH(bool, enEspera);
        QFETCH(QColor, colour);
        QFETCH(int, textX);
        form->TurnoMaquina = turnoMaquina;
        form->EnEspera = enEspera;
        form->repaintStatusBar();
        const QImage bar = form->Bar->grab().toImage();
        const QRect panel = form->Bar->panelRect(1);
        if (!colour.isValid())
            colour = bar.pixelColor(0, 0);
        // Two opposite corners are read, a little inside the edges, to show that the colour fills
        // the panel and not just the ground behind the text.
        QCOMPARE(bar.pixelColor(panel.left() + 2, panel.bottom() - 1), colour);
        QCOMPARE(bar.pixelColor(panel.right() - 2, panel.top() + 1), colour);
        const QRect text = textBounds(bar, panel.left(), panel.right());
        QVERIFY(!text.isEmpty());
        // The text cell starts at the point; the glyphs' ink may begin a pixel or two in.
        QVERIFY2(text.left() >= textX && text.left() <= textX + 2, qPrintable(QString::number(text.left())));
        QVERIFY2(text.top() >= 5 && text.top() <= 9, qPrintable(QString::number(text.top())));
        QVERIFY(text.right() < panel.right());
    }

    void longestStatusLineShowsWhole()
    {
        const QFontMetrics metrics(form->Bar->font());
        // Two-digit counts on both sides make this the widest form of the line that is tried.
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("Máquina: 40  Mov. - Jugador: 39 Mov.")) < 190 - 4);
        // 205 is the larger of the two starting points in the turn indicator's table, so a text
        // that fits from there fits from 200 too.
        for (const char* text : {"TURNO DE LA MAQUINA", "TURNO DEL JUGADOR", "PULSE  'JUGAR'"})
            QVERIFY(205 + metrics.horizontalAdvance(QString::fromLatin1(text)) < form->Bar->panelRect(1).right());
    }

    void cellsAreDrawnFromTheirMarks()
    {
        // Column comes first, then row. Unequal numbers are used so that an exchange of the two
        // would light the wrong cell and fail.
        form->setCellMark(1, 2, "C1");
        form->repaintBoard();
        // Grabbing only the client area leaves the border out, so cell (1, 2) begins at exactly
        // (80, 160) in the image.
        const QImage board = form->Grid->grab(form->Grid->clientRect()).toImage();
        // Images of different formats never compare equal, so the pictures and the grabbed cells
        // are all brought to one format.
        const QImage lit = form->CeldaEncendida->convertToFormat(QImage::Format_RGB32);
        const QImage unlit = form->CeldaApagada->convertToFormat(QImage::Format_RGB32);
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                const QImage cell = board.copy(col * 80, row * 80, 80, 80).convertToFormat(QImage::Format_RGB32);
                QCOMPARE(cell, (col == 1 && row == 2) ? lit : unlit);
            }
    }

    void aCellWithAnyOtherMarkIsLeftUndrawn()
    {
        QImage target(80, 80, QImage::Format_RGB32);
        target.fill(Qt::magenta);
        QPainter painter(&target);
        Canvas canvas(painter);
        // The mark is compared exactly: a small letter or a trailing blank makes it a different
        // mark. All three are drawn onto the same image, so a single one that painted would spoil
        // the magenta.
        for (const char* mark : {"c1", "C1 ", "X"}) {
            form->Grid->setCell(0, 0, QString::fromLatin1(mark));
            form->GridDrawCell(form->Grid, 0, 0, QRect(0, 0, 80, 80), canvas);
        }
        painter.end();
        QCOMPARE(target.pixelColor(40, 40), QColor(Qt::magenta));
        QCOMPARE(target.pixelColor(0, 0), QColor(Qt::magenta));
    }

    void cellsWithoutTheirPictureAreLeftUndrawn()
    {
        // As after a fault in FormCreate: the window is shown without the cell pictures.
        form->FormDestroy(form.get());
        QImage target(80, 80, QImage::Format_RGB32);
        target.fill(Qt::magenta);
        QPainter painter(&target);
        Canvas canvas(painter);
        form->Grid->setCell(0, 0, QString());
        form->GridDrawCell(form->Grid, 0, 0, QRect(0, 0, 80, 80), canvas);
        form->Grid->setCell(0, 0, QStringLiteral("C1"));
        form->GridDrawCell(form->Grid, 0, 0, QRect(0, 0, 80, 80), canvas);
        painter.end();
        QCOMPARE(target.pixelColor(40, 40), QColor(Qt::magenta));
    }

    void anyButtonReleasedOnTheNextCellCounts_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
        QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
        QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers();
        QTest::newRow("shiftLeft") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("controlRight") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void anyButtonReleasedOnTheNextCellCounts()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        setUpPlayersTurn();
        // With the single step that setUpPlayersTurn leaves, this click would finish the
        // repetition, and the counts checked below could already have moved on.
        form->MovMaquina = 2; // a two-step repetition, so the click does not complete it
        form->Nivel = 3;
        // The middle of cell (2, 1) is at (200, 120) in the client area; adding its top left
        // corner allows for the border.
        const QPoint cell = form->Grid->clientRect().topLeft() + QPoint(2 * 80 + 40, 1 * 80 + 40);
        // Through the window, as the platform delivers a click: the right and middle
        // releases are found there.
        QTest::mouseClick(form->windowHandle(), button, modifiers, form->Grid->mapTo(form.get(), cell));
        QCOMPARE(form->MovJugador, 1);
        QCOMPARE(form->Grid->cell(2, 1), QStringLiteral("C1"));
        QCOMPARE(form->Bar->panelText(0), QStringLiteral("Máquina: 2  Mov. - Jugador: 1 Mov."));
    }

    void wrongClickShowsTheFailureBoxThenTheScore()
    {
        setUpPlayersTurn();
        SeenBox box;
        // The box opens and closes inside the click, which returns only afterwards; set up any
        // later, the reader would come too late to press the key.
        readNextBoxThenPress(box, Qt::Key_Return);
        // The point (10, 10) lies in cell (0, 0), while the step to repeat is (2, 1).
        QTest::mouseClick(form->Grid, Qt::LeftButton, {}, form->Grid->clientRect().topLeft() + QPoint(10, 10));
        QVERIFY(box.shown);
        QCOMPARE(box.text, QStringLiteral("Has fallado!!!"));
        QCOMPARE(box.caption, QStringLiteral("Brindel"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(form->Bar->panelText(0), QStringLiteral("Ha conseguido 1 movimientos !"));
        QVERIFY(form->EnEspera);
    }

    void pressOnTheBoardReleasedOutsideItIsAFailure()
    {
        setUpPlayersTurn();
        SeenBox box;
        readNextBoxThenPress(box, Qt::Key_Return);
        // The press is on the right cell, so only the place of the release can make this a
        // failure.
        const QPoint cell = form->Grid->clientRect().topLeft() + QPoint(2 * 80 + 40, 1 * 80 + 40);
        QTest::mousePress(form->Grid, Qt::LeftButton, {}, cell);
        QTest::mouseRelease(form->Grid, Qt::LeftButton, {}, QPoint(-30, 500));
        QVERIFY(box.shown);
        QVERIFY(form->EnEspera);
    }

    void aClickOnTheBoardsBorderIsNoClickOnTheBoard()
    {
        setUpPlayersTurn();
        // x = 1 falls in the 2-pixel border on the left; the second click hits the bottom border,
        // at y = 323, where the cells end at 321. One goes straight to the board and the other
        // through the window, to cover both ways in.
        QTest::mouseClick(form->Grid, Qt::LeftButton, {}, QPoint(1, 100));
        QTest::mouseClick(form->windowHandle(), Qt::RightButton, {},
                          form->Grid->mapTo(form.get(), QPoint(200, form->Grid->height() - 1)));
        // Neither a step nor a failure: a border click taken for a wrong cell would have set
        // EnEspera.
        QCOMPARE(form->MovJugador, 0);
        QVERIFY(!form->EnEspera);
    }

    void disabledBoardTakesNoClick()
    {
        setUpPlayersTurn();
        form->setBoardEnabled(false);
        // This is the right cell, so an enabled board would have counted the click and made
        // MovJugador 1.
        const QPoint cell = form->Grid->clientRect().topLeft() + QPoint(2 * 80 + 40, 1 * 80 + 40);
        QTest::mouseClick(form->Grid, Qt::LeftButton, {}, cell);
        QCOMPARE(form->MovJugador, 0);
    }

private:
    // Not a slot: QtTest would run it as a test of its own.
    // Player's turn of a one-step show whose step is cell (2, 1); then (3, 1), (0, 1) ...
    void setUpPlayersTurn()
    {
        // The columns run 2, 3, 0, 1 and round again, all in row 1, so neighbouring steps are
        // never the same cell. The whole sequence is filled, which leaves no step to chance in
        // tests that raise MovMaquina.
        for (int i = 0; i < kLongitudSecuencia; ++i) {
            form->SecCol[i] = (i + 2) % 4;
            form->SecFila[i] = 1;
        }
        // Nivel is kept one above MovMaquina, and a test that lengthens the show has to raise
        // both, as the one with two steps does.
        form->Nivel = 2;
        form->MovMaquina = 1;
        form->MovJugador = 0;
        form->TurnoMaquina = false;
        form->EnEspera = false;
    }

    std::unique_ptr<TForm1> form;
};

int main(int argc, char* argv[])
{
    // The application is declared before the test object and so outlives it, and any form it still
    // holds. The title is the caption that the failure box is expected to show.
    Application app(argc, argv);
    app.setTitle(QStringLiteral("Brindel"));
    TForm1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "TForm1Test.moc"
