// The owl a desktop shows in its menus and docks: one picture per size an icon theme asks
// for, each drawn at that size on a see-through ground, the 32 px one the window's own icon.

#include <QDir>
#include <QImage>
#include <QTest>

namespace {

QImage installedIcon(int size)
{
    return QImage(QDir(DESKTOP_ICONS_DIR).filePath(QString("brindel-%1.png").arg(size)))
        .convertToFormat(QImage::Format_ARGB32);
}

// Share of pixels whose colour or alpha differ by more than a little.
double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.alpha() - q.alpha()) > 32
                || (p.alpha() > 0 && q.alpha() > 0
                    && std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 96))
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

} // namespace

class DesktopIconsTest : public QObject {
    Q_OBJECT

private slots:
    void eachSizeIsAnOwlOnASeeThroughGround_data();
    void eachSizeIsAnOwlOnASeeThroughGround();
    void theThirtyTwoPixelIconIsTheWindowsIcon();
    void otherSizesAreDrawnAfreshNotScaledFromThirtyTwo_data();
    void otherSizesAreDrawnAfreshNotScaledFromThirtyTwo();
};

void DesktopIconsTest::eachSizeIsAnOwlOnASeeThroughGround_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString("%1 px").arg(size))) << size;
}

void DesktopIconsTest::eachSizeIsAnOwlOnASeeThroughGround()
{
    QFETCH(int, size);
    const QImage icon = installedIcon(size);
    QVERIFY2(!icon.isNull(), "missing, or not a PNG that Qt reads");
    QCOMPARE(icon.size(), QSize(size, size));
    const int last = size - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0)})
        QCOMPARE(icon.pixelColor(corner).alpha(), 0);
    // The owl fills the middle: solid there, with its white eyes and black cap in it.
    QCOMPARE(icon.pixelColor(size / 2, size * 5 / 8).alpha(), 255);
    bool white = false, black = false;
    int seeThrough = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QColor c = icon.pixelColor(x, y);
            seeThrough += c.alpha() == 0;
            if (c.alpha() == 255) {
                white |= c.lightness() > 240;
                black |= c.lightness() < 30;
            }
        }
    QVERIFY(white);
    QVERIFY(black);
    // Neither a box nor a speck.
    QVERIFY(seeThrough > size * size / 10);
    QVERIFY(seeThrough < size * size / 2);
}

void DesktopIconsTest::theThirtyTwoPixelIconIsTheWindowsIcon()
{
    const QImage window = QImage(QStringLiteral(":/pictures/brindel.ico")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(window.size(), QSize(32, 32));
    QCOMPARE(installedIcon(32), window);
}

void DesktopIconsTest::otherSizesAreDrawnAfreshNotScaledFromThirtyTwo_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString("%1 px").arg(size))) << size;
}

void DesktopIconsTest::otherSizesAreDrawnAfreshNotScaledFromThirtyTwo()
{
    QFETCH(int, size);
    const QImage scaled = installedIcon(32).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(differingShare(installedIcon(size), scaled) > 0.05);
}

QTEST_GUILESS_MAIN(DesktopIconsTest)
#include "tst_desktop_icons.moc"
