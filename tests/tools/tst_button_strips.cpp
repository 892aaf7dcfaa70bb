// The button strips: three looks of the word, then their masks. The window
// draws a button through the mask of its cell and takes clicks only where
// the mask of the first cell is black, so the masks must hug the lettering.

#include <QImage>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// The six cells lie side by side, so a strip of 66-pixel cells is 396 by 35 pixels and one of
// 55-pixel cells is 330 by 35.
constexpr int cells = 6;
constexpr int cellHeight = 35;
// qRgb gives full alpha, and the tests compare whole QRgb values, so a pixel matches one of these
// only when it is opaque too.
const QRgb black = qRgb(0, 0, 0);
const QRgb grey = qRgb(128, 128, 128);
const QRgb white = qRgb(255, 255, 255);

// The order is the order in the strip, and the tests count on it: each mask lies three cells after
// its face, so up (0) goes with upMask (3) and disabled (2) with disabledMask (5).
enum Cell { up, down, disabled, upMask, downMask, disabledMask };

// One cell of a strip, addressed in the cell's own coordinates.
class StripCell {
public:
    StripCell(const QImage& strip, int cellWidth, int cell)
        : strip_(strip), left_(cell * cellWidth), width_(cellWidth) {}

    int width() const { return width_; }
    int height() const { return cellHeight; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < cellHeight; }
    // The coordinates are not checked here. An x past the cell's width would read the neighbouring
    // cell, so callers ask contains() first when they step off a pixel. In a strip of 66-pixel
    // cells, x = 5 of cell 2 is column 137.
    QRgb at(int x, int y) const { return strip_.pixel(left_ + x, y); }

    int count(const std::function<bool(QRgb)>& which) const
    {
        int n = 0;
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < width_; ++x)
                n += which(at(x, y));
        return n;
    }
    // the first pixel, row by row, for which the test holds
    std::optional<QPoint> find(const std::function<bool(int x, int y)>& test) const
    {
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < width_; ++x)
                if (test(x, y))
                    return QPoint(x, y);
        return std::nullopt;
    }

private:
    // Only a reference is held, so the image must outlive the cell.
    const QImage& strip_;
    int left_;
    int width_;
};

// Looks at the square around (x, y), the pixel itself included: 3 by 3 for a distance of 1, 5 by 5
// for 2. Places outside the cell are skipped, so lettering in the next cell never counts.
bool litWithin(const StripCell& face, int x, int y, int distance)
{
    for (int dy = -distance; dy <= distance; ++dy)
        for (int dx = -distance; dx <= distance; ++dx)
            if (face.contains(x + dx, y + dy) && face.at(x + dx, y + dy) != black)
                return true;
    return false;
}

// "" when nothing was found, else the place and the complaint
QString fault(int cell, std::optional<QPoint> at, const char* complaint)
{
    // The empty string is what VERIFY_NO_FAULT takes as a pass.
    if (!at)
        return {};
    // Cells are counted from 1 in the message but pixels from 0, so a complaint about upMask reads
    // "cell 4".
    return QString("cell %1 at (%2, %3) %4").arg(cell + 1).arg(at->x()).arg(at->y()).arg(complaint);
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in: here that
// ends the test itself at the first complaint. The message is evaluated once, so the pixel search
// runs once.
#define VERIFY_NO_FAULT(message) \
    do { \
        const QString m = (message); \
        QVERIFY2(m.isEmpty(), qPrintable(m)); \
    } while (false)

} // namespace

class ButtonStripsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // QtTest pairs a test with its data by the _data suffix, so every test needs this forwarder to
    // run on both strips.
    void facesUseOnlyBlackWhiteAndMidGrey_data() { strips(); }
    void facesUseOnlyBlackWhiteAndMidGrey();
    void masksArePureBlackAndWhite_data() { strips(); }
    void masksArePureBlackAndWhite();
    void everyVisiblePixelOfAFaceIsSolidInItsMask_data() { strips(); }
    void everyVisiblePixelOfAFaceIsSolidInItsMask();
    void everySolidPixelOfAMaskTouchesTheLettering_data() { strips(); }
    void everySolidPixelOfAMaskTouchesTheLettering();
    void raisedAndPressedMasksAreTheirLetteringWithAOnePixelOutline_data() { strips(); }
    void raisedAndPressedMasksAreTheirLetteringWithAOnePixelOutline();
    void clickMaskFollowsTheLettersRatherThanABox_data() { strips(); }
    void clickMaskFollowsTheLettersRatherThanABox();
    void wordKeepsClearOfItsCellEdges_data() { strips(); }
    void wordKeepsClearOfItsCellEdges();
    void cellsShowRaisedPressedAndDimmedLooks_data() { strips(); }
    void cellsShowRaisedPressedAndDimmedLooks();
    void pressedLookIsTheRaisedWordSunkByOnePixel_data() { strips(); }
    void pressedLookIsTheRaisedWordSunkByOnePixel();

private:
    static void strips();
    QImage strip_;
    int cellWidth_ = 0;
};

void ButtonStripsTest::strips()
{
    // Column names and types must match the QFETCH calls in init().
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cellWidth");
    QTest::newRow("Jugar") << ":/pictures/jugar.bmp" << 66;
    QTest::newRow("Salir") << ":/pictures/salir.bmp" << 55;
}

// QtTest runs this before every row of every test, so each starts with its own strip loaded, and
// the tests need no QFETCH of their own.
void ButtonStripsTest::init()
{
    QFETCH(QString, file);
    QFETCH(int, cellWidth);
    strip_ = QImage(file);
    cellWidth_ = cellWidth;
    // An image that fails to load has size 0 by 0 and stops here. When this check fails the test
    // is not run, so the tests can read any pixel of the six cells.
    QCOMPARE(strip_.size(), QSize(cells * cellWidth, cellHeight));
}

void ButtonStripsTest::facesUseOnlyBlackWhiteAndMidGrey()
{
    for (int cell : {up, down, disabled}) {
        const StripCell face(strip_, cellWidth_, cell);
        VERIFY_NO_FAULT(fault(cell, face.find([&](int x, int y) {
            const QRgb c = face.at(x, y);
            return c != black && c != grey && c != white;
        }), "has another colour"));
        // An all-black face would pass the colour check above, so each must also show something.
        QVERIFY2(face.count([](QRgb c) { return c != black; }) > 0, "the face shows a word");
    }
}

void ButtonStripsTest::masksArePureBlackAndWhite()
{
    for (int cell : {upMask, downMask, disabledMask}) {
        const StripCell mask(strip_, cellWidth_, cell);
        const int blacks = mask.count([](QRgb c) { return c == black; });
        const int whites = mask.count([](QRgb c) { return c == white; });
        // Any third colour makes the sum fall short of the cell's area, 66 * 35 = 2310 for the
        // wider strip.
        QCOMPARE(blacks + whites, cellWidth_ * cellHeight);
        QVERIFY(blacks > 0);
        QVERIFY(whites > 0);
    }
}

void ButtonStripsTest::everyVisiblePixelOfAFaceIsSolidInItsMask()
{
    for (int cell : {up, down, disabled}) {
        const StripCell face(strip_, cellWidth_, cell);
        // The face's own mask, three cells on. Black in a mask means solid, so a lit face pixel
        // over a mask pixel of any other colour is a complaint.
        const StripCell mask(strip_, cellWidth_, cell + 3);
        VERIFY_NO_FAULT(fault(cell, face.find([&](int x, int y) {
            return face.at(x, y) != black && mask.at(x, y) != black;
        }), "would be cut away by its mask"));
    }
}

void ButtonStripsTest::everySolidPixelOfAMaskTouchesTheLettering()
{
    // One pixel of outline round the face and shadow; the half-tone face of the
    // disabled look leaves one more black pixel between its dots.
    const int distance = 2;
    // The opposite direction to the test before: that one keeps the mask from being too small,
    // this one from being too large. Here the loop runs over masks, so the face is three cells
    // back.
    for (int cell : {upMask, downMask, disabledMask}) {
        const StripCell mask(strip_, cellWidth_, cell);
        const StripCell face(strip_, cellWidth_, cell - 3);
        VERIFY_NO_FAULT(fault(cell, mask.find([&](int x, int y) {
            return mask.at(x, y) == black && !litWithin(face, x, y, distance);
        }), "is solid away from the letters"));
    }
}

void ButtonStripsTest::raisedAndPressedMasksAreTheirLetteringWithAOnePixelOutline()
{
    for (int cell : {up, down}) {
        const StripCell face(strip_, cellWidth_, cell);
        const StripCell mask(strip_, cellWidth_, cell + 3);
        // An exact match both ways: a pixel is solid if and only if it or one of its eight
        // neighbours is lit. The disabled look is left to the looser distance of 2 above.
        VERIFY_NO_FAULT(fault(cell + 3, mask.find([&](int x, int y) {
            return (mask.at(x, y) == black) != litWithin(face, x, y, 1);
        }), "breaks the outline"));
    }
}

void ButtonStripsTest::clickMaskFollowsTheLettersRatherThanABox()
{
    const StripCell mask(strip_, cellWidth_, upMask);
    QRect box;
    int solid = 0;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth_; ++x)
            if (mask.at(x, y) == black) {
                // Uniting with a null rectangle gives the other one, so the first solid pixel
                // starts the box.
                box |= QRect(x, y, 1, 1);
                ++solid;
            }
    QVERIFY(solid > 0);
    // Whole-number division: for 66 the limit is 49, so the box must be at least 50 wide; for 55
    // it is 41, so at least 42.
    QVERIFY2(box.width() > cellWidth_ * 3 / 4, "the word spans most of the button");
    // A filled rectangle has as many solid pixels as its box has and fails. In a box of 50 by 20,
    // at most 899 of the 1000 may be solid.
    QVERIFY2(solid < box.width() * box.height() * 9 / 10,
             qPrintable(QString("%1 of %2 pixels of the word's box are solid")
                            .arg(solid)
                            .arg(box.width() * box.height())));
}

void ButtonStripsTest::wordKeepsClearOfItsCellEdges()
{
    for (int cell = up; cell <= disabledMask; ++cell) {
        const StripCell part(strip_, cellWidth_, cell);
        // Faces lie on black and masks on white, so the outermost ring of pixels must be plain
        // ground in each of the six cells.
        const QRgb ground = cell < upMask ? black : white;
        VERIFY_NO_FAULT(fault(cell, part.find([&](int x, int y) {
            const bool edge = x == 0 || y == 0 || x == part.width() - 1 || y == part.height() - 1;
            return edge && part.at(x, y) != ground;
        }), "touches the edge of its cell"));
    }
}

void ButtonStripsTest::cellsShowRaisedPressedAndDimmedLooks()
{
    auto is = [](QRgb colour) { return [colour](QRgb c) { return c == colour; }; };
    const StripCell raised(strip_, cellWidth_, up);
    QVERIFY2(raised.count(is(white)) > raised.count(is(grey)), "up: a white face over a grey shadow");
    QVERIFY(raised.count(is(grey)) > 0);

    const StripCell pressed(strip_, cellWidth_, down);
    QVERIFY2(pressed.count(is(grey)) > pressed.count(is(white)), "down: a grey face");
    QVERIFY2(pressed.count(is(white)) > 0, "down: white edges");

    const StripCell dimmed(strip_, cellWidth_, disabled);
    QVERIFY(dimmed.count(is(white)) > 0);
    // The dimmed face is dotted: no two white pixels may stand side by side in a row. The last
    // column has no right-hand neighbour in its cell, and contains() keeps the check from reading
    // the next one.
    VERIFY_NO_FAULT(fault(disabled, dimmed.find([&](int x, int y) {
        return dimmed.at(x, y) == white && dimmed.contains(x + 1, y) && dimmed.at(x + 1, y) == white;
    }), "breaks the dotted face"));
}

void ButtonStripsTest::pressedLookIsTheRaisedWordSunkByOnePixel()
{
    // Pixel (x, y) of the raised look against (x + 1, y + 1) of the pressed one: the same
    // letters, as heavy, the white face gone grey and the grey shadow lit white; and the
    // mask the same shape, so the held button neither thins nor opens holes.
    const StripCell raised(strip_, cellWidth_, up);
    const StripCell pressed(strip_, cellWidth_, down);
    const StripCell raisedMask(strip_, cellWidth_, upMask);
    const StripCell pressedMask(strip_, cellWidth_, downMask);
    // White and grey change places and black stays as it is.
    auto sunk = [](QRgb c) { return c == white ? grey : c == grey ? white : c; };
    // Pressed pixel (10, 7) must be the swapped colour of raised pixel (9, 6). The first row and
    // column have no raised pixel behind them and must be black. The raised look's last row and
    // column are not compared here; wordKeepsClearOfItsCellEdges holds them to black.
    VERIFY_NO_FAULT(fault(down, pressed.find([&](int x, int y) {
        return raised.contains(x - 1, y - 1) ? pressed.at(x, y) != sunk(raised.at(x - 1, y - 1))
                                             : pressed.at(x, y) != black;
    }), "is not the raised look sunk by a pixel"));
    // The same shift for the masks, but with colours unchanged, and the uncovered first row and
    // column must be white, the ground of a mask.
    VERIFY_NO_FAULT(fault(downMask, pressedMask.find([&](int x, int y) {
        return raisedMask.contains(x - 1, y - 1) ? pressedMask.at(x, y) != raisedMask.at(x - 1, y - 1)
                                                 : pressedMask.at(x, y) != white;
    }), "is not the raised mask moved by a pixel"));
}

QTEST_GUILESS_MAIN(ButtonStripsTest)
#include "tst_button_strips.moc"
