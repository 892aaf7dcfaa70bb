/*
 * Checks Canvas by drawing through it onto a white image and then measuring the pixels that
 * changed. Each test wraps a QPainter in a Canvas, draws, and ends the painter before it reads the
 * image. The ImageProbe helpers then give the bounding box, or the number, of the pixels that meet
 * a colour condition. Text is drawn in a font without antialiasing, so that its colours can be
 * matched exactly.
 */
#include "Canvas.h"
#include "ImageProbe.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

namespace {

// A font whose glyphs have no soft edges, so ink is exactly the pen colour.
QFont crispFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

class CanvasTest : public QObject {
    Q_OBJECT

private slots:
    void fillRectPaintsExactlyTheRectInTheBrushColour();
    void textOutPutsTheTopLeftOfTheTextCellAtThePoint();
    void textOutPaintsTheCellBehindTheTextInTheBrushColour();
    void textOutInksWithThePaintersPenColour();
    void stretchDrawScalesThePictureToFillTheRect();
};

void CanvasTest::fillRectPaintsExactlyTheRectInTheBrushColour()
{
    QImage image = whiteImage(40, 40);
    {
        QPainter painter(&image);
        Canvas canvas(painter);
        canvas.setBrushColor(Qt::red);
        canvas.fillRect(QRect(10, 12, 5, 7));
    }
    // The box fixes position and size, and the count of 5 * 7 = 35 shows that no pixel inside it
    // was left out or given another colour.
    QCOMPARE(boundingBoxOf(image, isNot(Qt::white)), QRect(10, 12, 5, 7));
    QCOMPARE(countPixels(image, is(Qt::red), image.rect()), 5 * 7);
}

void CanvasTest::textOutPutsTheTopLeftOfTheTextCellAtThePoint()
{
    QImage image = whiteImage(400, 40);
    QPainter painter(&image);
    painter.setFont(crispFont());
    Canvas canvas(painter);
    canvas.setBrushColor(Qt::yellow);
    canvas.textOut(200, 5, QStringLiteral("Hola"));
    painter.end();

    // The yellow cell and the black glyphs both differ from white, so this box covers the whole
    // text cell, not just the ink.
    const QRect ink = boundingBoxOf(image, isNot(Qt::white));
    QVERIFY(!ink.isNull());
    QCOMPARE(ink.topLeft(), QPoint(200, 5));
    const QRect glyphs = boundingBoxOf(image, is(Qt::black));
    // Capitals reach close to the top of the cell, never above it nor a
    // whole ascent below it (which is where a baseline at y = 5 would put them).
    QVERIFY2(glyphs.top() >= 5 && glyphs.top() < 5 + QFontMetrics(crispFont()).ascent() / 2,
             qPrintable(QStringLiteral("glyphs start at y = %1").arg(glyphs.top())));
    QVERIFY(glyphs.left() >= 200);
}

void CanvasTest::textOutPaintsTheCellBehindTheTextInTheBrushColour()
{
    QImage image = whiteImage(400, 40);
    QPainter painter(&image);
    painter.setFont(crispFont());
    Canvas canvas(painter);
    canvas.setBrushColor(Qt::yellow);
    canvas.textOut(200, 5, QStringLiteral("Hola"));
    painter.end();

    const QFontMetrics metrics(crispFont());
    const QRect background = boundingBoxOf(image, is(Qt::yellow));
    QCOMPARE(background.topLeft(), QPoint(200, 5));
    QVERIFY(background.height() >= metrics.height());
    QVERIFY(background.width() >= metrics.horizontalAdvance(QStringLiteral("Hola")) - 1);
    // Inside the cell every pixel is either glyph or background.
    QCOMPARE(countPixels(image, isNot(Qt::white), background), background.width() * background.height());
}

void CanvasTest::textOutInksWithThePaintersPenColour()
{
    QImage image = whiteImage(200, 40);
    QPainter painter(&image);
    painter.setFont(crispFont());
    painter.setPen(Qt::blue);
    Canvas canvas(painter);
    canvas.setBrushColor(Qt::white);
    canvas.textOut(3, 3, QStringLiteral("Ganaste"));
    painter.end();

    // Asks for a minimum of ink, because the next check would also pass on an image where nothing
    // was drawn.
    QVERIFY(countPixels(image, is(Qt::blue), image.rect()) > 20);
    // The cell is white on white here, which leaves the pen as the one source of colour. A blended
    // edge pixel would be neither blue nor white and would be counted.
    QCOMPARE(countPixels(image, [](const QColor& c) { return c != Qt::blue && c != Qt::white; },
                         image.rect()),
             0);
}

void CanvasTest::stretchDrawScalesThePictureToFillTheRect()
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::green);
    picture.setPixelColor(0, 1, Qt::blue);
    picture.setPixelColor(1, 1, Qt::black);
    QImage image = whiteImage(100, 100);
    {
        QPainter painter(&image);
        Canvas canvas(painter);
        canvas.stretchDraw(QRect(10, 20, 40, 60), picture);
    }
    // Each source pixel becomes 40 / 2 = 20 wide and 60 / 2 = 30 high, so the second column starts
    // at x = 10 + 20 = 30 and the second row at y = 20 + 30 = 50. Four different colours also show
    // that the picture is not mirrored or turned.
    QCOMPARE(boundingBoxOf(image, isNot(Qt::white)), QRect(10, 20, 40, 60));
    QCOMPARE(boundingBoxOf(image, is(Qt::red)), QRect(10, 20, 20, 30));
    QCOMPARE(boundingBoxOf(image, is(Qt::green)), QRect(30, 20, 20, 30));
    QCOMPARE(boundingBoxOf(image, is(Qt::blue)), QRect(10, 50, 20, 30));
    QCOMPARE(boundingBoxOf(image, is(Qt::black)), QRect(30, 50, 20, 30));
}

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CanvasTest)
#include "CanvasTest.moc"
