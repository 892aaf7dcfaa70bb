#include "Accessibility.h"
#include "KeyStrokes.h"
#include "MessageBox.h"
#include "ModalBoxProbe.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>


class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void boxShowsTextAndCaptionWithOnlyAnOkButtonAndNoIcon();
    void enterAndEscapeBothCloseTheBox_data();
    void enterAndEscapeBothCloseTheBox();
    void boxIsCentredOnTheScreen();
    void boxStaysWithItsOwnerAndSpeaksInItsFont();
    void textIsCentredAcrossTheBox_data();
    void textIsCentredAcrossTheBox();
    void screenReaderMeetsTheBoxAsAnAlert();
    void keyHeldFromBeforeTheBoxLeavesItUpAndAFreshPressCloses_data();
    void keyHeldFromBeforeTheBoxLeavesItUpAndAFreshPressCloses();
};

void MessageBoxTest::boxShowsTextAndCaptionWithOnlyAnOkButtonAndNoIcon()
{
    SeenBox seen;
    readNextBoxThenPress(seen, Qt::Key_Return);

    showModalMessage(nullptr, QStringLiteral("¡Has ganado!"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("¡Has ganado!"));
    QCOMPARE(seen.caption, QStringLiteral("Brindel"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(seen.okIsDefaultAndEscape);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

void MessageBoxTest::enterAndEscapeBothCloseTheBox_data()
{
    QTest::addColumn<Qt::Key>("key");

    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter;
    QTest::newRow("Escape") << Qt::Key_Escape;
}

void MessageBoxTest::enterAndEscapeBothCloseTheBox()
{
    QFETCH(Qt::Key, key);
    SeenBox seen;
    readNextBoxThenPress(seen, key);

    showModalMessage(nullptr, QStringLiteral("Fin del juego"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    QVERIFY(seen.closedByKey);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageBoxTest::boxIsCentredOnTheScreen()
{
    SeenBox seen;
    readNextBoxThenPress(seen, Qt::Key_Escape);

    showModalMessage(nullptr, QStringLiteral("Nivel superado"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((seen.frameCentre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centred at %1,%2").arg(seen.frameCentre.x()).arg(seen.frameCentre.y())));
}

void MessageBoxTest::boxStaysWithItsOwnerAndSpeaksInItsFont()
{
    QWidget owner;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    owner.setFont(font);
    owner.resize(200, 200);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    SeenBox seen;
    readNextBoxThenPress(seen, Qt::Key_Return);

    showModalMessage(&owner, QStringLiteral("Has fallado!!!"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    QCOMPARE(seen.owner, &owner);
    QCOMPARE(seen.textFont.family(), font.family());
    QCOMPARE(seen.textFont.pixelSize(), 11);
    QCOMPARE(seen.modality, Qt::ApplicationModal);
}

void MessageBoxTest::textIsCentredAcrossTheBox_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("short") << QStringLiteral("OK?");
    QTest::newRow("the failure") << QStringLiteral("Has fallado!!!");
    QTest::newRow("long") << QStringLiteral("Ha conseguido 40 movimientos y algo más");
}

void MessageBoxTest::textIsCentredAcrossTheBox()
{
    QFETCH(QString, text);
    SeenBox seen;
    readNextBoxThenPress(seen, Qt::Key_Return);

    showModalMessage(nullptr, text, QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    QVERIFY(!seen.textRect.isEmpty());
    // The dark strokes of the text, in the rows of its label, across the whole box.
    QRect ink;
    for (int y = seen.textRect.top(); y <= seen.textRect.bottom(); ++y)
        for (int x = 0; x < seen.picture.width(); ++x)
            if (qGray(seen.picture.pixel(x, y)) < 100)
                ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    const int leftMargin = ink.left();
    const int rightMargin = seen.picture.width() - 1 - ink.right();
    // A line is centred by its advance; its ink then sits off by as much as its outer glyphs'
    // own side bearings differ (which depends on the font the machine has), and by the pixel
    // that an odd leftover puts on one side. A box that indents its text is off by far more.
    const QFontMetrics metrics(seen.textFont);
    const int bearings = std::abs(metrics.leftBearing(text.front()) - metrics.rightBearing(text.back()));
    QVERIFY2(std::abs(leftMargin - rightMargin) <= 3 + bearings,
             qPrintable(QStringLiteral("margins %1 and %2, bearings differ by %3")
                            .arg(leftMargin).arg(rightMargin).arg(bearings)));
}

void MessageBoxTest::screenReaderMeetsTheBoxAsAnAlert()
{
    installAccessibility();
    SeenBox seen;
    readNextBoxThenPress(seen, Qt::Key_Return);

    showModalMessage(nullptr, QStringLiteral("Has fallado!!!"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    QCOMPARE(seen.accessibleRole, int(QAccessible::AlertMessage));
    // The message labels the button, so that a screen reader says it once, as the button takes
    // the focus, and shows it first on a braille display, where the line is panned to the
    // focus: a message that labelled the box stood to the left of the button, off the display.
    // Tied both ways, the label is not read again as a loose one, and neither the box's own
    // labels nor a description say it a second time.
    QCOMPARE(seen.buttonLabelledBy, QStringList{QStringLiteral("Has fallado!!!")});
    QVERIFY(seen.textTiedToButton);
    QCOMPARE(seen.labelledBy, QStringList());
    QCOMPARE(seen.accessibleDescription, QString());
}

void MessageBoxTest::keyHeldFromBeforeTheBoxLeavesItUpAndAFreshPressCloses_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Repeats>("repeats");

    for (const auto& [key, name] : {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter on the keypad"},
                                    std::pair{Qt::Key_Space, "Space"}, std::pair{Qt::Key_Escape, "Escape"}}) {
        QTest::addRow("%s, repeats flagged", name) << key << Repeats::Flagged;
        QTest::addRow("%s, repeats unflagged", name) << key << Repeats::Unflagged;
    }
}

// The key went down before the box came up: the box meets only its repeats, as the platform
// delivers them, and its release; then a fresh press.
void MessageBoxTest::keyHeldFromBeforeTheBoxLeavesItUpAndAFreshPressCloses()
{
    QFETCH(Qt::Key, key);
    QFETCH(Repeats, repeats);
    bool upAfterRepeats = false;
    bool closedByFreshPress = false;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Its button has the keyboard once the box is the active window.
        if (!QTest::qWaitForWindowActive(box))
            return;
        heldKeyThroughWindow(box->windowHandle(), key, 5, repeats);
        upAfterRepeats = box->isVisible();
        keyThroughWindow(box->windowHandle(), key);
        closedByFreshPress = !box->isVisible();
        if (!closedByFreshPress)
            box->done(0);
    });

    showModalMessage(nullptr, QStringLiteral("Has fallado!!!"), QStringLiteral("Brindel"));

    QVERIFY(upAfterRepeats);
    QVERIFY(closedByFreshPress);
}

Q_DECLARE_METATYPE(Repeats)

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
