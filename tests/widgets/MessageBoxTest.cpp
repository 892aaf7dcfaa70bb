#include "MessageBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// What the player saw in the box, read while it was up.
struct SeenBox {
    QObject scope; // a box that never came up leaves no timer behind
    bool shown = false;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::Critical;
    QStringList buttons;
    bool okIsDefaultAndEscape = false;
    Qt::WindowModality modality = Qt::NonModal;
    QPoint frameCentre;
    bool closedByKey = false;
};

// Reads the box that showModalMessage puts up, then presses key on it; a box
// that ignores the key is closed by force so the test fails instead of hanging.
void inspectNextBoxThenPress(SeenBox& seen, Qt::Key key)
{
    QTimer::singleShot(0, &seen.scope, [&seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = box->isVisible();
        seen.text = box->text();
        seen.caption = box->windowTitle();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        seen.okIsDefaultAndEscape = box->buttons().size() == 1
            && box->defaultButton() == box->buttons().first()
            && box->escapeButton() == box->buttons().first();
        seen.modality = box->windowModality();
        seen.frameCentre = box->frameGeometry().center();
        QTest::keyClick(box, key);
        seen.closedByKey = !box->isVisible();
        if (!seen.closedByKey)
            box->done(0);
    });
}

} // namespace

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
    inspectNextBoxThenPress(seen, Qt::Key_Return);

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
    QTest::addColumn<Qt::Key>("key");

    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter on the keypad") << Qt::Key_Enter;
    QTest::newRow("Escape") << Qt::Key_Escape;
}

void MessageBoxTest::enterAndEscapeBothCloseTheBox()
{
    QFETCH(Qt::Key, key);
    SeenBox seen;
    inspectNextBoxThenPress(seen, key);

    showModalMessage(QStringLiteral("Fin del juego"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    QVERIFY(seen.closedByKey);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void MessageBoxTest::boxIsCentredOnTheScreen()
{
    SeenBox seen;
    inspectNextBoxThenPress(seen, Qt::Key_Escape);

    showModalMessage(QStringLiteral("Nivel superado"), QStringLiteral("Brindel"));

    QVERIFY(seen.shown);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((seen.frameCentre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box centred at %1,%2").arg(seen.frameCentre.x()).arg(seen.frameCentre.y())));
}

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
