/*
 * Checks a status bar by what a user would see: where it docks, how its panels are laid out and
 * which pixels end up in them. init builds a fresh 400 by 300 window with fixed colours, a fixed
 * pixel font and two panels. The tests read geometry straight from the bar or count coloured
 * pixels in a picture: barShot renders the bar anew, while screenShot reads what has already
 * reached the screen. Panel rectangles are in the bar's own coordinates, so checks on a screen
 * picture first shift them by the bar's position.
 */
#include "Canvas.h"
#include "ImageProbe.h"
#include "StatusBar.h"

#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// The four colours differ from one another, so a pixel's colour alone tells background, text and
// the two kinds of bevel edge apart.
const QColor ButtonFace(212, 208, 200);
const QColor TextColour(0, 0, 160);
const QColor BevelShadow(128, 128, 128);
const QColor BevelLight(255, 255, 255);

// A text that is far wider than the first panel.
const QString LongText = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");

} // namespace

// QTest runs init and cleanup around each test function and each of its data rows, so panels and
// handlers added by one case are gone before the next.
class StatusBarTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void docksToTheBottomOfItsParentAndFollowsItsSize();
    void geometrySetByHandBeforeShowingGivesWayToTheDock();
    void panelsSitSideBySideAndTheLastRunsToTheRightEdge_data();
    void panelsSitSideBySideAndTheLastRunsToTheRightEdge();
    void panelsAreSunkenOnTheWindowBackground();
    void setPanelTextIsOnScreenBeforeAnyEventIsProcessed();
    void plainTextStartsAtTheLeftIsCentredAndStaysInItsPanel();
    void repaintNowHasTheOwnerDrawThePanelClippedToItsRect();
    void ownerCanvasWritesInTheBarsFontAndTextColour();
    void ownerDrawnPanelShowsOnlyWhatItsHandlerDraws();
    void withoutTheAccessibilityLayerItsChangesRaiseNoComplaint();

private:
    // Makes the bar paint again, so a connected drawPanel handler runs during this call.
    QImage barShot() const { return bar_->grab().toImage(); }
    QImage screenShot() const;

    // Owns the bar as its child widget. bar_ is a plain pointer into it, valid between init and
    // cleanup.
    std::unique_ptr<QWidget> window_;
    StatusBar* bar_ = nullptr;
};

void StatusBarTest::init()
{
    window_ = std::make_unique<QWidget>();
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ButtonFace);
    palette.setColor(QPalette::WindowText, TextColour);
    window_->setPalette(palette);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    // Without antialiasing the glyph pixels are not blended with the background, so text can be
    // found by looking for exactly TextColour.
    font.setStyleStrategy(QFont::NoAntialias);
    window_->setFont(font);
    window_->resize(400, 300);
    bar_ = new StatusBar(window_.get());
    // The second argument decides who draws the panel: panel 0 shows its own text, panel 1 (true)
    // is left to the drawPanel handler.
    bar_->addPanel(190, false);
    bar_->addPanel(50, true);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void StatusBarTest::cleanup()
{
    window_.reset();
}

void StatusBarTest::withoutTheAccessibilityLayerItsChangesRaiseNoComplaint()
{
    // A bar on its own is a plain widget to Qt, with no parts: telling of a change to one
    // of its panels would only earn a warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("accessible")));
    bar_->setPanelText(0, QStringLiteral("Máquina: 1  Mov. - Jugador: 0 Mov."));
    bar_->setPanelText(1, QStringLiteral("TURNO DEL JUGADOR"));
    QCOMPARE(bar_->panelText(1), QStringLiteral("TURNO DEL JUGADOR"));
}

QImage StatusBarTest::screenShot() const
{
    // What the platform was last handed, not a fresh rendering like grab().
    return window_->screen()->grabWindow(window_->winId()).toImage();
}

void StatusBarTest::docksToTheBottomOfItsParentAndFollowsItsSize()
{
    // The bar keeps its height of 25 and takes the full width: 300 - 25 = 275 for the top, and 200
    // - 25 = 175 after the resize.
    QCOMPARE(bar_->geometry(), QRect(0, 275, 400, 25));

    window_->resize(520, 200);
    QCoreApplication::processEvents();

    QCOMPARE(window_->size(), QSize(520, 200));
    QCOMPARE(bar_->geometry(), QRect(0, 175, 520, 25));
    // The bar's last column, 519, belongs to the bevel, so the inside of the last panel ends at
    // 518.
    QCOMPARE(bar_->panelRect(1).right(), 520 - 2);
}

void StatusBarTest::geometrySetByHandBeforeShowingGivesWayToTheDock()
{
    // The way a designer-made form sets its widgets up.
    QWidget form;
    form.resize(359, 403);
    auto* bar = new StatusBar(&form);
    // Neither the top of 300 nor the width of 200 may survive showing; the dock puts the bar at
    // 403 - 25 = 378 with the form's width of 359.
    bar->setGeometry(0, 300, 200, 25);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(bar->geometry(), QRect(0, 378, 359, 25));
}

void StatusBarTest::panelsSitSideBySideAndTheLastRunsToTheRightEdge_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("lastWidth");

    QTest::newRow("narrow last panel") << 400 << 50;
    // The panel asks for 500 pixels but starts near 245 in a bar of 300, so it must be cut to end
    // at 298.
    QTest::newRow("last panel wider than the room left") << 300 << 500;
    QTest::newRow("wide window") << 900 << 50;
}

void StatusBarTest::panelsSitSideBySideAndTheLastRunsToTheRightEdge()
{
    QFETCH(int, windowWidth);
    QFETCH(int, lastWidth);
    window_->resize(windowWidth, 300);
    QCoreApplication::processEvents();
    // Added after the resize, this third panel becomes the last one, so panel 1 has to fall back
    // from the stretched width to its own 50.
    bar_->addPanel(lastWidth, false);

    // A panel's rectangle is its inside, one bevel pixel in on each side: 190 wide gives 188 from
    // x = 1. The next panel starts after a gap of 2, at 192, so its inside is 48 wide from 193.
    // The third starts at 192 + 50 + 2 = 244, its inside at 245.
    QCOMPARE(bar_->panelRect(0), QRect(1, 3, 188, 21));
    QCOMPARE(bar_->panelRect(1), QRect(193, 3, 48, 21));
    QCOMPARE(bar_->panelRect(2).left(), 245);
    QCOMPARE(bar_->panelRect(2).right(), windowWidth - 2);
}

void StatusBarTest::panelsAreSunkenOnTheWindowBackground()
{
    const QImage shot = barShot();

    QCOMPARE(shot.pixelColor(0, 2), BevelShadow);   // first panel, top-left corner
    QCOMPARE(shot.pixelColor(100, 2), BevelShadow); // its top edge
    QCOMPARE(shot.pixelColor(0, 12), BevelShadow);  // its left edge
    QCOMPARE(shot.pixelColor(189, 12), BevelLight); // its right edge
    QCOMPARE(shot.pixelColor(100, 24), BevelLight); // its bottom edge
    QCOMPARE(shot.pixelColor(192, 2), BevelShadow); // second panel, top-left corner
    QCOMPARE(shot.pixelColor(399, 24), BevelLight); // its bottom-right corner, the bar's too
    QCOMPARE(countPixels(shot, is(ButtonFace), QRect(190, 0, 2, 25)), 2 * 25); // the gap
    QCOMPARE(countPixels(shot, is(ButtonFace), QRect(0, 0, 400, 2)), 400 * 2); // above the panels
    // An empty panel shows the window background over its whole inside, with no bevel pixel
    // straying into it.
    QCOMPARE(countPixels(shot, is(ButtonFace), bar_->panelRect(0)), 188 * 21);
}

void StatusBarTest::setPanelTextIsOnScreenBeforeAnyEventIsProcessed()
{
    const QRect firstPanelOnWindow = bar_->panelRect(0).translated(bar_->pos());
    // Taken first as a baseline: with no text yet, any text colour found later must come from
    // setPanelText.
    QCOMPARE(countPixels(screenShot(), is(TextColour), firstPanelOnWindow), 0);

    bar_->setPanelText(0, QStringLiteral("Memoriza la secuencia"));

    // No events are processed between the call and this picture, so the text must have been
    // painted and flushed within setPanelText itself. The 50 is a loose floor, well below an exact
    // count that would depend on the font.
    QVERIFY(countPixels(screenShot(), is(TextColour), firstPanelOnWindow) > 50);
    QCOMPARE(bar_->panelText(0), QStringLiteral("Memoriza la secuencia"));
}

void StatusBarTest::plainTextStartsAtTheLeftIsCentredAndStaysInItsPanel()
{
    bar_->setPanelText(0, LongText);
    const QImage shot = barShot();
    const QRect panel = bar_->panelRect(0);

    // Panel 1 has no text and no handler here, so the box around all text-coloured pixels is that
    // of panel 0's text.
    const QRect ink = boundingBoxOf(shot, is(TextColour));
    QVERIFY(!ink.isNull());
    QVERIFY(ink.left() > panel.left() && ink.left() <= panel.left() + 4);
    // The long text must be cut exactly at the inside's last column, 188; one pixel more would
    // overwrite the bevel.
    QCOMPARE(ink.right(), panel.right());
    QVERIFY2(qAbs(ink.center().y() - 12) <= 2, qPrintable(QString::number(ink.center().y())));
}

void StatusBarTest::repaintNowHasTheOwnerDrawThePanelClippedToItsRect()
{
    QList<int> indexes;
    QList<QRect> rects;
    connect(bar_, &StatusBar::drawPanel, this, [&](int index, const QRect& rect, Canvas& canvas) {
        indexes << index;
        rects << rect;
        canvas.setBrushColor(Qt::red);
        // Fills three pixels past the panel on all sides on purpose: unless the canvas is clipped,
        // the red would cover the bevel and the gap.
        canvas.fillRect(rect.adjusted(-3, -3, 3, 3));
    });

    bar_->repaintNow();

    // Exactly one call, for the owner-drawn panel alone, and made before repaintNow returned.
    QCOMPARE(indexes, QList<int>{1});
    QCOMPARE(rects, QList<QRect>{bar_->panelRect(1)});
    // Reads the screen rather than calling barShot, which would paint again and hide a repaint
    // that had not been flushed.
    const QImage shot = screenShot();
    const QRect panelOnWindow = bar_->panelRect(1).translated(bar_->pos());
    QCOMPARE(countPixels(shot, is(Qt::red), panelOnWindow), panelOnWindow.width() * panelOnWindow.height());
    // The count above proves that the panel is filled; this box proves that no red lies outside
    // it.
    QCOMPARE(boundingBoxOf(shot, is(Qt::red)), panelOnWindow);
}

void StatusBarTest::ownerCanvasWritesInTheBarsFontAndTextColour()
{
    QFont canvasFont;
    connect(bar_, &StatusBar::drawPanel, this, [&](int, const QRect& rect, Canvas& canvas) {
        // Copied out because the painter is in use for this paint only; the comparison comes after
        // it has ended.
        canvasFont = canvas.painter().font();
        canvas.setBrushColor(ButtonFace);
        canvas.textOut(rect.left() + 2, rect.top() + 2, QStringLiteral("Nivel 1"));
    });

    const QImage shot = barShot();

    QCOMPARE(canvasFont, bar_->font());
    const QRect ink = boundingBoxOf(shot, is(TextColour));
    QVERIFY(!ink.isNull());
    QVERIFY(bar_->panelRect(1).contains(ink));
}

void StatusBarTest::ownerDrawnPanelShowsOnlyWhatItsHandlerDraws()
{
    bar_->setPanelText(1, LongText);

    const QImage shot = barShot();

    QCOMPARE(bar_->panelText(1), LongText);
    // No handler is connected, so the panel must stay plain background although its text is stored
    // and can be read back.
    QCOMPARE(countPixels(shot, is(ButtonFace), bar_->panelRect(1)),
             bar_->panelRect(1).width() * bar_->panelRect(1).height());
}

QTEST_MAIN(StatusBarTest)
#include "StatusBarTest.moc"
