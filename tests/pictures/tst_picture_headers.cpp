// The committed files, read byte by byte: what a Windows reader of the
// original formats would find in their headers.

#include "picture_bytes.h"

#include <QSet>
#include <QTest>

#include <utility>

namespace {

constexpr int fileHeader = 14;
constexpr int infoHeader = 40;
// The icon file's 6-byte header and one 16-byte directory entry, so the image can start at byte 22
// at the earliest.
constexpr int iconDirectory = 6 + 16;
constexpr int iconSide = 32;

// Rows are rounded up to whole 32-bit words, so the division must come before the multiplication.
// At 8 bits, 330 pixels give 2671 / 32 = 83 words, or 332 bytes; a 32-pixel mask row gives 4
// bytes.
qsizetype rowBytes(int width, int bits)
{
    return (qsizetype{width} * bits + 31) / 32 * 4;
}

// The one image of the committed icon: colour rows then mask rows, bottom-up.
class IconImage {
public:
    // Byte 18 is the image offset field of the first directory entry. bytes_ must stay declared
    // before image_, because members are initialised in that order and image_ is read from bytes_.
    // A file too short for the field gives offset 0.
    explicit IconImage(QByteArray bytes) : bytes_(std::move(bytes)), image_(field32(bytes_, 18)) {}

    const QByteArray& bytes() const { return bytes_; }
    qsizetype image() const { return image_; }
    // 0xRRGGBB
    quint32 paletteEntry(int i) const
    {
        // Entries are stored as blue, green, red and an unused byte. The accessors index without a
        // range check, so a test must check the file size before calling them.
        const qsizetype at = image_ + infoHeader + 4 * i;
        return quint32(quint8(bytes_[at + 2])) << 16 | quint8(bytes_[at + 1]) << 8 | quint8(bytes_[at]);
    }
    int colourIndex(int x, int y) const
    {
        // Two pixels share a byte, with the left one in the high half: x = 4 and x = 5 both use
        // byte 2, high then low.
        const quint8 pair = quint8(bytes_[colours() + rowOf(y) * rowBytes(iconSide, 4) + x / 2]);
        return x % 2 == 0 ? pair >> 4 : pair & 0x0F;
    }
    bool seeThrough(int x, int y) const
    {
        // The mask follows 32 colour rows of 16 bytes, 512 bytes after the colours begin.
        const qsizetype mask = colours() + iconSide * rowBytes(iconSide, 4);
        const quint8 bits = quint8(bytes_[mask + rowOf(y) * rowBytes(iconSide, 1) + x / 8]);
        // The leftmost pixel is the highest bit, and a set bit means see-through. For x = 10 this
        // tests 0x20 in the row's second byte.
        return bits & (0x80 >> (x % 8));
    }

private:
    // Rows are stored bottom first, so y = 0 is stored row 31.
    static int rowOf(int y) { return iconSide - 1 - y; }
    // The colours start 40 + 64 = 104 bytes into the image, after its header and sixteen palette
    // entries.
    qsizetype colours() const { return image_ + infoHeader + 16 * 4; }

    QByteArray bytes_;
    qsizetype image_;
};

// Written as 0xRRGGBB, the same order paletteEntry returns.
const QSet<quint32> standardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

} // namespace

class PictureHeadersTest : public QObject {
    Q_OBJECT

private slots:
    void bitmapHeaderGivesTheSizeAndDepthOfItsRole_data();
    void bitmapHeaderGivesTheSizeAndDepthOfItsRole();
    void iconHoldsOneUncompressedSixteenColourImageWithAMask();
    void iconPaletteIsTheSixteenStandardColours();
    void iconIsSeeThroughAroundTheOwlAndSolidOnIt();
};

void PictureHeadersTest::bitmapHeaderGivesTheSizeAndDepthOfItsRole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("paletteEntries");

    QTest::newRow("unlit cell") << "celda_apagada.bmp" << 80 << 80 << 8 << 256;
    QTest::newRow("lit cell") << "celda_encendida.bmp" << 80 << 80 << 24 << 0;
    QTest::newRow("Jugar strip") << "jugar.bmp" << 396 << 35 << 8 << 256;
    QTest::newRow("Salir strip") << "salir.bmp" << 330 << 35 << 8 << 256;
}

void PictureHeadersTest::bitmapHeaderGivesTheSizeAndDepthOfItsRole()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bits);
    QFETCH(int, paletteEntries);

    const QByteArray bmp = pictureBytes(file);
    // The header fields below are only meaningful once the file is long enough to hold both
    // headers.
    QVERIFY2(bmp.size() > fileHeader + infoHeader, "missing or truncated");
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(field32(bmp, 2), quint32(bmp.size()));
    QCOMPARE(field32(bmp, 14), quint32(infoHeader));
    QCOMPARE(qint32(field32(bmp, 18)), width);
    // A positive height means the rows are stored bottom first.
    QCOMPARE(qint32(field32(bmp, 22)), height);
    QCOMPARE(field16(bmp, 26), quint16(1));
    QCOMPARE(int(field16(bmp, 28)), bits);
    QCOMPARE(field32(bmp, 30), quint32(0)); // BI_RGB
    const quint32 coloursUsed = field32(bmp, 46);
    // For 8-bit pictures, zero in this field stands for the full 256 entries, so both spellings
    // are accepted.
    if (paletteEntries == 256)
        QVERIFY2(coloursUsed == 0 || coloursUsed == 256, "a full palette is 0 or 256");
    else
        QCOMPARE(coloursUsed, quint32(0));

    // The pixels must follow the palette with no gap: 54 + 1024 = 1078 for the 8-bit files, and 54
    // for the 24-bit one, which has no palette.
    const qsizetype pixels = fileHeader + infoHeader + 4 * paletteEntries;
    QCOMPARE(qsizetype(field32(bmp, 10)), pixels);
    // An exact size rules out both missing rows and trailing bytes. For the Salir strip it is 1078
    // + 332 * 35 = 12698.
    QCOMPARE(bmp.size(), pixels + rowBytes(width, bits) * height);
}

void PictureHeadersTest::iconHoldsOneUncompressedSixteenColourImageWithAMask()
{
    const IconImage icon(pictureBytes("brindel.ico"));
    const QByteArray& ico = icon.bytes();
    QVERIFY2(ico.size() > iconDirectory + infoHeader, "missing or truncated");
    QCOMPARE(field16(ico, 0), quint16(0));
    QCOMPARE(field16(ico, 2), quint16(1)); // an icon, not a cursor
    QCOMPARE(field16(ico, 4), quint16(1)); // one image
    QCOMPARE(quint8(ico[6]), quint8(iconSide));
    QCOMPARE(quint8(ico[7]), quint8(iconSide));
    QCOMPARE(quint8(ico[8]), quint8(16));
    // The entry's byte count plus its offset must reach exactly the end of the file.
    QCOMPARE(qsizetype(field32(ico, 14)) + icon.image(), ico.size());

    const qsizetype image = icon.image();
    QCOMPARE(field32(ico, image), quint32(infoHeader));
    QCOMPARE(qint32(field32(ico, image + 4)), iconSide);
    QCOMPARE(qint32(field32(ico, image + 8)), 2 * iconSide); // colours and mask
    QCOMPARE(field16(ico, image + 14), quint16(4));
    QCOMPARE(field32(ico, image + 16), quint32(0));
    // 40 + 64 + 32 * (16 + 4) = 744 bytes. The mask rows are counted although the image header's
    // doubled height is their only mention there.
    const qsizetype withMask = infoHeader + 16 * 4
        + iconSide * (rowBytes(iconSide, 4) + rowBytes(iconSide, 1));
    QCOMPARE(ico.size() - image, withMask);
}

void PictureHeadersTest::iconPaletteIsTheSixteenStandardColours()
{
    const IconImage icon(pictureBytes("brindel.ico"));
    // Covers the whole palette for an image that starts right after the directory, since
    // paletteEntry does not check its index.
    QVERIFY(icon.bytes().size() > iconDirectory + infoHeader + 16 * 4);
    QSet<quint32> palette;
    for (int i = 0; i < 16; ++i) {
        const quint32 entry = icon.paletteEntry(i);
        QVERIFY2(standardColours.contains(entry),
                 qPrintable(QString("entry %1 is #%2").arg(i).arg(entry, 6, 16, QChar('0'))));
        palette.insert(entry);
    }
    // Sixteen different entries, each from a set of sixteen, means the palette is that whole set
    // in some order.
    QCOMPARE(palette.size(), 16);
}

void PictureHeadersTest::iconIsSeeThroughAroundTheOwlAndSolidOnIt()
{
    const IconImage icon(pictureBytes("brindel.ico"));
    QVERIFY(icon.bytes().size() > iconDirectory + infoHeader);
    for (const QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        QVERIFY2(icon.seeThrough(corner.x(), corner.y()), "corners show the desktop");
    for (int y = 10; y < 22; ++y)
        for (int x = 10; x < 22; ++x)
            QVERIFY2(!icon.seeThrough(x, y), "the owl's face and breast are solid");
    // Under the mask the colour must be black, or the desktop shows through tinted.
    for (int y = 0; y < iconSide; ++y)
        for (int x = 0; x < iconSide; ++x)
            if (icon.seeThrough(x, y))
                QCOMPARE(icon.paletteEntry(icon.colourIndex(x, y)), quint32(0x000000));
}

// Only bytes are read here, so no GUI application is needed.
QTEST_GUILESS_MAIN(PictureHeadersTest)
#include "tst_picture_headers.moc"
