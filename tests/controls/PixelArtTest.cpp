/*
 * Checks that drawPixelArt keeps a picture's pixels sharp when each covers a whole number of
 * device pixels, and smooths them otherwise. Each row draws a checkerboard on an image with a
 * given device pixel ratio, then compares the result with the source pixel by pixel.
 */
#include "PixelArt.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// A 4 × 4 checkerboard of black and white: every pixel its own stroke.
QImage checkerboard()
{
    QImage picture(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return picture;
}

} // namespace

class PixelArtTest : public QObject {
    Q_OBJECT

private slots:
    void wholeScalesStayCrispAndOthersAreSmoothed_data();
    void wholeScalesStayCrispAndOthersAreSmoothed();
};

void PixelArtTest::wholeScalesStayCrispAndOthersAreSmoothed_data()
{
    QTest::addColumn<qreal>("screenScale");
    QTest::addColumn<int>("targetSize"); // in logical pixels, for the 4-pixel picture
    QTest::addColumn<bool>("crisp");

    QTest::newRow("one to one") << 1.0 << 4 << true;
    QTest::newRow("screen at 200 %") << 2.0 << 4 << true;
    QTest::newRow("screen at 300 %") << 3.0 << 4 << true;
    QTest::newRow("stretched twice at 100 %") << 1.0 << 8 << true;
    QTest::newRow("screen at 125 %") << 1.25 << 4 << false;
    QTest::newRow("screen at 150 %") << 1.5 << 4 << false;
    QTest::newRow("stretched by half at 100 %") << 1.0 << 6 << false;
    // What counts is the product of both scales: 8 * 1.5 = 12 device pixels for 4 picture pixels
    // gives 3 each, although 1.5 is not whole.
    QTest::newRow("twice at 150 %: three device pixels each") << 1.5 << 8 << true;
}

void PixelArtTest::wholeScalesStayCrispAndOthersAreSmoothed()
{
    QFETCH(qreal, screenScale);
    QFETCH(int, targetSize);
    QFETCH(bool, crisp);
    const QImage picture = checkerboard();
    const int device = qRound(targetSize * screenScale);
    QImage screen(device, device, QImage::Format_RGB32);
    screen.setDevicePixelRatio(screenScale);
    // Red is neither in the picture nor a grey, so a device pixel left unpainted counts as neither
    // a match nor a blend.
    screen.fill(Qt::red);

    QPainter painter(&screen);
    drawPixelArt(painter, QRect(0, 0, targetSize, targetSize), picture);
    painter.end();

    const qreal perPixel = qreal(device) / picture.width();
    int picturePixels = 0, blends = 0;
    for (int y = 0; y < device; ++y)
        for (int x = 0; x < device; ++x) {
            const QRgb shown = screen.pixel(x, y);
            // Finds the source pixel that a device pixel belongs to: with 3 device pixels each, x
            // = 7 gives column 2.
            const QRgb own = picture.pixel(int(x / perPixel), int(y / perPixel));
            picturePixels += shown == own;
            // A blend is a grey strictly between black and white, which the checkerboard itself
            // does not contain.
            blends += qRed(shown) == qGreen(shown) && qGreen(shown) == qBlue(shown) && qRed(shown) > 0
                && qRed(shown) < 255;
        }
    if (crisp) {
        QCOMPARE(picturePixels, device * device);
    } else {
        QVERIFY2(blends > 0, "no pixel was smoothed");
        QVERIFY(picturePixels < device * device);
    }
}

QTEST_MAIN(PixelArtTest)
#include "PixelArtTest.moc"
