// The game's own BMP and ICO reader against Qt's: the same pictures, pixel for pixel.
#include "PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What Qt's reader, searching its plugins as it likes, makes of the bytes.
std::vector<QImage> qtImages(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt's ICO reader hands out its first image again and again: go by the count instead.
    std::vector<QImage> images;
    // The count is raised to at least 1 so that a reader reporting none still gets one try. The
    // loop also ends at the first jump the reader refuses.
    for (int i = 0, count = std::max(reader.imageCount(), 1); i < count && reader.jumpToImage(i); ++i)
        images.push_back(reader.read());
    // Formats without random access refuse even the jump to image 0, so they are read plainly
    // here. The result therefore holds at least one image, which is null when Qt cannot decode the
    // bytes.
    if (images.empty())
        images.push_back(reader.read());
    return images;
}

// Encodes the picture in memory with Qt's own writer. A failure ends the whole run, since there
// would be no test file to compare against.
QByteArray written(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("Qt could not write the test picture as %s", format);
    return bytes;
}

// Transparent pixels compare equal whatever colour they keep.
QImage asSeen(const QImage& image)
{
    // Premultiplying turns every pixel of alpha 0 into plain zero, which drops the hidden colour
    // that two decoders may keep differently.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Builds a picture whose neighbouring pixels differ, so that swapped channels, shifted rows or a
// mirrored image show up in a comparison. The same size and format give the same picture each
// time.
QImage pattern(QSize size, QImage::Format format)
{
    QImage image(size, format);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        const int colours = format == QImage::Format_Mono ? 2 : 256;
        QList<QRgb> table;
        // Green runs down from 255 in steps of one, so no two entries are alike and a wrong index
        // gives a wrong colour. Entry 1, for example, is (37, 254, 5).
        for (int i = 0; i < colours; ++i)
            table.append(qRgb(i * 37 % 256, 255 - i, i * 5 % 256));
        image.setColorTable(table);
        // For indexed formats setPixel takes a table index, not a colour. With two colours the
        // formula gives a chequerboard: (0, 0) is 0, (1, 0) is 7 % 2 = 1 and (0, 1) is 3 % 2 = 1.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, uint((x * 7 + y * 3) % colours));
        return image;
    }
    // Each channel follows its own formula, so none can stand in for another. Formats without
    // alpha ignore the fourth value.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 9 % 256, y * 13 % 256, (x + y) * 5 % 256, (x * 11 + y) % 256));
    return image;
}

} // namespace

class PictureFileTest : public QObject {
    Q_OBJECT

private slots:
    void shippedPicturesReadAsQtReadsThem_data();
    void shippedPicturesReadAsQtReadsThem();
    void bmpWrittenByQtReadsBack_data();
    void bmpWrittenByQtReadsBack();
    void topDownBmpReadsTheRightWayUp();
    void iconWithItsOwnAlphaKeepsIt();
    void cutShortFilesGiveNothing_data();
    void cutShortFilesGiveNothing();
};

void PictureFileTest::shippedPicturesReadAsQtReadsThem_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("unlit cell") << ":/pictures/celda_apagada.bmp";
    QTest::newRow("lit cell") << ":/pictures/celda_encendida.bmp";
    QTest::newRow("Jugar strip") << ":/pictures/jugar.bmp";
    QTest::newRow("Salir strip") << ":/pictures/salir.bmp";
    QTest::newRow("window icon") << ":/pictures/brindel.ico";
}

void PictureFileTest::shippedPicturesReadAsQtReadsThem()
{
    QFETCH(QString, path);
    const QByteArray bytes = fileBytes(path);
    const std::vector<QImage> expected = qtImages(bytes);
    QVERIFY2(!expected.empty(), "Qt cannot read the picture itself");

    if (path.endsWith(QLatin1String(".bmp"))) {
        const QImage ours = readBmp(bytes);
        QCOMPARE(ours.format(), expected.front().format());
        QCOMPARE(ours, expected.front());  // colour table and indices alike
        // The path-based loader must agree with the decoder that was given the same bytes.
        QCOMPARE(loadBmp(path), ours);
        return;
    }
    const std::vector<QImage> ours = readIco(bytes);
    // The counts must match before the loop, which indexes both lists by the same number.
    QCOMPARE(ours.size(), expected.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        QCOMPARE(asSeen(ours[i]), asSeen(expected[i]));
    const QIcon icon = loadIco(path);
    // Asking for the first image's own size lets the icon return that image without scaling.
    QCOMPARE(asSeen(icon.pixmap(ours.front().size()).toImage()), asSeen(ours.front()));
}

void PictureFileTest::bmpWrittenByQtReadsBack_data()
{
    QTest::addColumn<QImage>("picture");
    // Odd widths, so every row ends in padding.
    QTest::newRow("1 bit, 13 wide") << pattern(QSize(13, 5), QImage::Format_Mono);
    // 33 bytes of pixels are padded to 36.
    QTest::newRow("8 bits, 33 wide") << pattern(QSize(33, 7), QImage::Format_Indexed8);
    QTest::newRow("24 bits, 7 wide") << pattern(QSize(7, 3), QImage::Format_RGB32);
    QTest::newRow("32 bits, 5 wide") << pattern(QSize(5, 4), QImage::Format_ARGB32);
}

void PictureFileTest::bmpWrittenByQtReadsBack()
{
    QFETCH(QImage, picture);
    const QByteArray bytes = written(picture, "bmp");
    const QImage ours = readBmp(bytes);
    QVERIFY(!ours.isNull());
    // Both sides become RGB32, so the comparison covers colour alone and not the storage format or
    // alpha.
    QCOMPARE(ours.convertToFormat(QImage::Format_RGB32), qtImages(bytes).front().convertToFormat(QImage::Format_RGB32));
}

void PictureFileTest::topDownBmpReadsTheRightWayUp()
{
    const QImage picture = pattern(QSize(7, 3), QImage::Format_RGB32);
    QByteArray bytes = written(picture, "bmp");
    // The same rows stored top row first, as a negative height says.
    const int stride = 7 * 3 + 3;
    // The file header keeps the start of the pixel rows at byte 10. Each row has 7 * 3 = 21 bytes
    // of colour and 3 of padding, 24 in all, because BMP rows end on a multiple of four.
    const qint64 pixels = qFromLittleEndian<quint32>(bytes.constData() + 10);
    QByteArray flipped = bytes.left(pixels);
    // The written file stores the bottom row first, so stored row 2 is the top of the picture.
    // Taking rows 2, 1, 0 puts the top first.
    for (int row = 2; row >= 0; --row)
        flipped += bytes.mid(pixels + row * stride, stride);
    // The height field is at byte 22 of the file. Without the negative sign the reordered rows
    // would read upside down.
    qToLittleEndian<qint32>(-3, flipped.data() + 22);

    QCOMPARE(readBmp(flipped), readBmp(bytes));
    // Anchors the direction to the source picture, since two equally flipped results would pass
    // the line above. Pixel (6, 0) is (54, 0, 30), while the bottom row would give (54, 26, 40).
    QCOMPARE(readBmp(bytes).pixel(6, 0), picture.pixel(6, 0));
}

void PictureFileTest::iconWithItsOwnAlphaKeepsIt()
{
    const QImage picture = pattern(QSize(16, 16), QImage::Format_ARGB32);
    const QByteArray bytes = written(picture, "ico");
    const std::vector<QImage> ours = readIco(bytes);
    QCOMPARE(ours.size(), std::size_t(1));
    QCOMPARE(asSeen(ours.front()), asSeen(qtImages(bytes).front()));
    // The alpha here is 3 * 11 + 2 = 35, neither clear nor solid, so a reader that used only the
    // one-bit mask would fail.
    QCOMPARE(qAlpha(ours.front().pixel(3, 2)), qAlpha(picture.pixel(3, 2)));
}

void PictureFileTest::cutShortFilesGiveNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("keep");
    for (const char* name : {"celda_apagada.bmp", "celda_encendida.bmp", "brindel.ico"}) {
        const QString path = QStringLiteral(":/pictures/") + QLatin1String(name);
        const int size = int(fileBytes(path).size());
        // The cuts fall at nothing, inside the first header, inside the 40-byte info header, at 60
        // bytes, halfway, and one byte short of the end. The last shows that even a nearly whole
        // file is refused.
        for (int keep : {0, 5, 30, 60, size / 2, size - 1})
            QTest::addRow("%s, %d bytes", name, keep) << path << keep;
    }
}

void PictureFileTest::cutShortFilesGiveNothing()
{
    QFETCH(QString, path);
    QFETCH(int, keep);
    const QByteArray bytes = fileBytes(path).left(keep);
    if (path.endsWith(QLatin1String(".bmp")))
        QVERIFY(readBmp(bytes).isNull());
    else
        QVERIFY(readIco(bytes).empty());
}

// Needs a GUI application, because the icon test makes a pixmap.
QTEST_MAIN(PictureFileTest)
#include "PictureFileTest.moc"
