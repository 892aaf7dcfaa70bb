/*
 * Checks showModalMessage by opening real boxes on the test's own thread. Each test first queues a
 * probe with readNextBoxThenPress and then makes the call, which blocks while the box is up. The
 * probe runs inside the box's event loop, fills in a SeenBox and closes the box, so the assertions
 * run on a finished record. Queueing the probe after the call would be too late to dismiss
 * anything.
 */
#include "MessageBox.h"
#include "ModalBoxProbe.h"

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
};

void MessageBoxTest::boxShowsTextAndCaptionWithOnlyAnOkButtonAndNoIcon()
{
    SeenBox seen;
    readNextBoxThenPress(seen, Qt::Key_Return);

    showModalMessage(QStringLiteral("¡Has ganado!"), QStringLiteral("Brindel"));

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
    // The column's name and type have to match the QFETCH in the test, which runs once per row.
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

    showModalMessage(QStringLiteral("Fin del juego"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    QVERIFY(seen.closedByKey);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageBoxTest::boxIsCentredOnTheScreen()
{
    SeenBox seen;
    readNextBoxThenPress(seen, Qt::Key_Escape);

    showModalMessage(QStringLiteral("Nivel superado"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centres are whole pixels, so rounding can shift each axis by one: an offset of (1,1) sums to
    // 2 and passes, (2,1) sums to 3 and fails.
    QVERIFY2((seen.frameCentre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centred at %1,%2").arg(seen.frameCentre.x()).arg(seen.frameCentre.y())));
}

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
