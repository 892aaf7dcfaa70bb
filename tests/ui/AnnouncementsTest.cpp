#include "Announcement.h"
#include "Application.h"
#include "ModalBoxProbe.h"
#include "TForm1.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtTest>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QList<QObject*> announcementSources;
#endif

// What a screen reader would speak: each announcement's text or, where Qt has no
// announcements, the text of each notification as it is shown.
QStringList spoken;

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// A notification's words as a screen reader speaks them and puts them on braille: the text of
// the labels inside it. A name of its own would be spoken on top of them and never shown, so
// it is marked as such.
QString shownWords(QAccessibleInterface* notification)
{
    QStringList words;
    const QString name = notification->text(QAccessible::Name);
    if (!name.isEmpty())
        words << QStringLiteral("(its own name) ") + name;
    for (int i = 0; i < notification->childCount(); ++i) {
        QAccessibleInterface* child = notification->child(i);
        if (child->role() == QAccessible::StaticText)
            words << child->text(QAccessible::Name);
    }
    return words.join(QLatin1Char(' '));
}
#endif

void listen(QAccessibleEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
        // Polite: after what the screen reader is saying, never cutting it short.
        if (announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite)
            spoken << announcement->message();
        else
            spoken << QStringLiteral("(assertive) ") + announcement->message();
    }
#else
    if (event->type() != QAccessible::ObjectShow)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface && iface->role() == QAccessible::Notification)
        spoken << shownWords(iface);
#endif
}

QString cellWords(int col, int row)
{
    return QStringLiteral("%1 %2").arg(row + 1).arg(col + 1);
}

} // namespace

class AnnouncementsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As if a screen reader had turned the bridge on.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(listen);
    }

    void init()
    {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        spoken.clear();
    }
    void cleanup() { form.reset(); }

    void aShowIsSaidAsItsTurnItsStepAndThePlayersTurn()
    {
        form->Velocidad->setValue(3);
        form->BJugar->click();
        QCOMPARE(spoken, QStringList({"Máquina", cellWords(form->SecCol[0], form->SecFila[0]), "Te toca"}));
    }

    void aFailureIsSaidAsTheScoreThenThePrompt()
    {
        form->Velocidad->setValue(3);
        form->BJugar->click();
        spoken.clear();
        // Any cell but the step's is wrong.
        const int col = (form->SecCol[0] + 1) % 4, row = form->SecFila[0];
        SeenBox seen;
        readNextBoxThenPress(seen, Qt::Key_Return);
        form->GridMouseUp(form->Grid, Qt::LeftButton, Qt::NoModifier, col * 80 + 40, row * 80 + 40);
        QVERIFY(seen.shown);
        QCOMPARE(spoken, QStringList({"Ha conseguido 1 movimientos !", "PULSE  'JUGAR'"}));
    }

    void aCorrectAnswerIsSaidAsItsCount()
    {
        form->Velocidad->setValue(3);
        form->BJugar->click();
        spoken.clear();
        const int col = form->SecCol[0], row = form->SecFila[0];
        // The answer completes the repetition: the next show, two steps, follows inside the call.
        form->GridMouseUp(form->Grid, Qt::LeftButton, Qt::NoModifier, col * 80 + 40, row * 80 + 40);
        QCOMPARE(spoken, QStringList({"1 de 1", "Máquina", cellWords(form->SecCol[0], form->SecFila[0]),
                                      cellWords(form->SecCol[1], form->SecFila[1]), "Te toca"}));
    }

    void theFramedCellIsSaidWhenTheBoardTakesTheFocusAndAtEveryMove()
    {
        // Said once the focus event is out, after a screen reader has redrawn its line for it.
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Focus)
                spoken << QStringLiteral("(focus)");
            listen(event);
        });
        form->Grid->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(spoken, QStringList({"(focus)", "Fila 1, columna 1"}));
        QAccessible::installUpdateHandler(listen);
        spoken.clear();
        // Left and Up at the corner move nothing and say nothing.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left})
            QTest::keyClick(form->Grid, key);
        QTRY_COMPARE(spoken, QStringList({"Fila 1, columna 2", "Fila 2, columna 2",
                                      "Fila 3, columna 2", "Fila 3, columna 1"}));
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    void announcementsComeFromAHiddenNotificationInTheStatusBar()
    {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->Bar);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Announcement)
                announcementSources << event->object();
        });
        form->Velocidad->setValue(3);
        form->BJugar->click();
        QAccessible::installUpdateHandler(listen);
        QCOMPARE(announcementSources.size(), 3);
        // One notification, inside the status bar after its two panels, that is never shown.
        QCOMPARE(bar->childCount(), 3);
        QAccessibleInterface* source = bar->child(2);
        QCOMPARE(source->role(), QAccessible::Notification);
        QVERIFY(source->state().invisible);
        for (QObject* sent : std::as_const(announcementSources))
            QCOMPARE(sent, source->object());
        announcementSources.clear();
    }
#else
    void announcementsAreHeardInTheStatusBarAndNeverSeen()
    {
        const QImage before = form->grab().toImage();
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->Bar);
        const QList<Announcement*> announcements = form->Bar->findChildren<Announcement*>();
        QVERIFY(!announcements.isEmpty());
        for (Announcement* announcement : announcements)
            announcement->say(QStringLiteral("Ha conseguido 39 movimientos !"));
        QCOMPARE(form->grab().toImage(), before);
        // After the two panels, which keep their places for those who read them.
        QCOMPARE(bar->childCount(), 2 + announcements.size());
        QCOMPARE(bar->child(0)->role(), QAccessible::StaticText);
        QCOMPARE(bar->child(1)->role(), QAccessible::StaticText);
        for (int i = 2; i < bar->childCount(); ++i) {
            QCOMPARE(bar->child(i)->role(), QAccessible::Notification);
            QCOMPARE(shownWords(bar->child(i)), QStringLiteral("Ha conseguido 39 movimientos !"));
            QCOMPARE(bar->indexOfChild(bar->child(i)), i);
            QCOMPARE(bar->child(i)->parent()->object(), form->Bar);
        }
    }
#endif

private:
    std::unique_ptr<TForm1> form;
};

// The game's own application object: the window's handlers take it for granted.
int main(int argc, char* argv[])
{
    Application app(argc, argv);
    app.setTitle(QStringLiteral("Brindel"));
    AnnouncementsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "AnnouncementsTest.moc"
