// The pictures as the window gets them: through the resource library alone,
// decoded by Qt.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QTest>

class PictureResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void everyBitmapLoadsAtItsSizeAndDepth_data();
    void everyBitmapLoadsAtItsSizeAndDepth();
    void iconLoadsAsAThirtyTwoPixelIconWithSeeThroughCorners();
    void unlitTileIsLightBlueInsideARaisedFrame();
    void litCellStandsOutFromTheUnlitTile();
};

void PictureResourcesTest::everyBitmapLoadsAtItsSizeAndDepth_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");

    QTest::newRow("unlit cell")
        << ":/pictures/celda_apagada.bmp" << QSize(80, 80) << QImage::Format_Indexed8;
    QTest::newRow("lit cell")
        << ":/pictures/celda_encendida.bmp" << QSize(80, 80) << QImage::Format_RGB32;
    QTest::newRow("Jugar strip") << ":/pictures/jugar.bmp" << QSize(396, 35) << QImage::Format_Indexed8;
    QTest::newRow("Salir strip") << ":/pictures/salir.bmp" << QSize(330, 35) << QImage::Format_Indexed8;
}

void PictureResourcesTest::everyBitmapLoadsAtItsSizeAndDepth()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);

    const QImage image(path);
    // Checked first, so that a missing or unreadable picture is reported by its path and not as a
    // wrong size.
    QVERIFY2(!image.isNull(), qPrintable(path + " did not load"));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), format); // the depth the file was stored at
}

void PictureResourcesTest::iconLoadsAsAThirtyTwoPixelIconWithSeeThroughCorners()
{
    QCOMPARE(QImage(":/pictures/brindel.ico").size(), QSize(32, 32));
    const QIcon icon(":/pictures/brindel.ico");
    QVERIFY(!icon.isNull());
    // The icon must list the size itself, since a pixmap request alone could be met by scaling
    // another size.
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));

    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    QVERIFY(image.hasAlphaChannel());
    // Opposite corners must be clear and the middle solid, so an icon that lost its mask or became
    // wholly transparent fails.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
    QCOMPARE(qAlpha(image.pixel(16, 16)), 255);
}

void PictureResourcesTest::unlitTileIsLightBlueInsideARaisedFrame()
{
    const QImage tile(":/pictures/celda_apagada.bmp");
    QCOMPARE(tile.size(), QSize(80, 80));
    // Leaves out a two-pixel frame on every side, so x and y run from 2 to 77.
    for (int y = 2; y < 78; ++y)
        for (int x = 2; x < 78; ++x) {
            const QColor c = tile.pixelColor(x, y);
            // Light blue here means blue above green above red, with red still over 130 so that
            // the colour stays pale. The message names the first pixel that breaks this.
            QVERIFY2(c.blue() > c.green() && c.green() > c.red() && c.red() > 130,
                     qPrintable(QString("(%1, %2) is %3").arg(x).arg(y).arg(c.name())));
        }
    // Light from the top left: a beige top and left edge, a dark bottom and right one.
    // A picture stored upside down or mirrored fails here.
    const int top = qGray(tile.pixel(40, 0)), left = qGray(tile.pixel(0, 40));
    const int bottom = qGray(tile.pixel(40, 79)), right = qGray(tile.pixel(79, 40));
    // The centre pixel gives the tile's own grey level, against which the dark edges are judged.
    const int field = qGray(tile.pixel(40, 40));
    // The margin of 60 grey levels asks for a clear difference between lit and shaded edges, not a
    // slight one.
    QVERIFY(top > bottom + 60);
    QVERIFY(left > right + 60);
    QVERIFY(bottom < field && right < field);
}

void PictureResourcesTest::litCellStandsOutFromTheUnlitTile()
{
    const QImage unlit(":/pictures/celda_apagada.bmp");
    const QImage lit(":/pictures/celda_encendida.bmp");
    // The sizes must match before the loop reads the same coordinates from both pictures.
    QCOMPARE(lit.size(), unlit.size());
    int different = 0;
    // Only the middle 60 by 60 pixels count, so a difference in the outer ten cannot pass for the
    // owl.
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 70; ++x) {
            const QColor a = unlit.pixelColor(x, y), b = lit.pixelColor(x, y);
            // The distance adds up the three channel differences, so it runs from 0 to 765.
            const int distance = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green())
                + qAbs(a.blue() - b.blue());
            // A true comparison adds one, so this counts the pixels that differ by more than 120.
            // A change of 50 in each channel counts, while 40 in each gives exactly 120 and does
            // not.
            different += distance > 120;
        }
    // More than 1200 of the 3600 pixels must differ.
    QVERIFY2(different > 60 * 60 / 3, "the owl fills a good part of the lit cell");
}

// The icon test makes a pixmap, which needs a GUI application.
QTEST_MAIN(PictureResourcesTest)
#include "tst_picture_resources.moc"
