#include "Announcement.h"
#include "Application.h"
#include "MachineTurn.h"
#include "RememberedChoices.h"
#include "SpokenWords.h"
#include "ModalBoxProbe.h"
#include "TForm1.h"
#include "sound_server.h"

#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QtGui/private/qguiapplication_p.h>
#include <QtTest>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>
#include <optional>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QList<QObject*> announcementSources;
#endif

// What a screen reader would speak: each announcement's text or, where Qt has no
// announcements, the text of each notification as it is shown; and the object each came from.
QStringList spoken;
QList<QObject*> speakers;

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
        speakers << event->object();
    }
#else
    if (event->type() != QAccessible::ObjectShow)
        return;
    QAccessibleInterface* iface = event->accessibleInterface();
    if (iface && iface->role() == QAccessible::Notification) {
        spoken << shownWords(iface);
        speakers << iface->object();
    }
#endif
}

void forget()
{
    spoken.clear();
    speakers.clear();
}

// A step's words at the speeds whose steps leave the time for them: the row, then the column.
QString shortStepWords(int col, int row)
{
    return QStringLiteral("%1 %2").arg(row + 1).arg(col + 1);
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Each text said right after the one before it that came from the same notification. A screen
// reader reads a notification's text when it gets to its showing and drops a second showing
// still waiting: a step followed by the player's turn, or an answer by the machine's, would be
// heard as the later text alone.
QStringList textsSharingANotification()
{
    QStringList shared;
    for (qsizetype i = 1; i < speakers.size(); ++i)
        if (speakers[i] == speakers[i - 1])
            shared << QStringLiteral("\"%1\" then \"%2\"").arg(spoken[i - 1], spoken[i]);
    return shared;
}

#define verifyEachTextHadANotificationOfItsOwn()                                                                    \
    do {                                                                                                            \
        const QStringList shared = textsSharingANotification();                                                    \
        QVERIFY2(shared.isEmpty(), qPrintable(QStringLiteral("one notification said, one right after the other: ") \
                                              + shared.join(QStringLiteral(", "))));                                \
    } while (false)
#endif

// A build without a sound server's player hears nothing: its sounds are never on in fact.
#ifdef BRINDEL_WITH_CANBERRA
#define skipWithoutASoundServersPlayer() \
    do {                                 \
    } while (false)
#else
#define skipWithoutASoundServersPlayer() QSKIP("built without a sound server's player")
#endif

// A private sound server for one case, which the game reaches as it reaches a desktop's. The
// game is sent back to no server when it goes.
class ServerForTheTest {
public:
    ServerForTheTest() { qputenv("PULSE_SERVER", QByteArray::fromStdString(server_.address())); }
    ~ServerForTheTest() { qputenv("PULSE_SERVER", "unix:/nonexistent/brindel-test-has-no-sound-server"); }

private:
    brindel::e2e::SoundServer server_;
};

} // namespace

class AnnouncementsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The player's choices go to a folder of the test's own.
        QStandardPaths::setTestModeEnabled(true);
        // As if a screen reader had turned the bridge on.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(listen);
    }

    void init()
    {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        forget();
    }
    void cleanup() { form.reset(); }

    void aShowIsSaidAsItsTurnItsStepInItsSpeedsWordsAndThePlayersTurn_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("stepWords"); // %1 the row, %2 the column, from 1
        // A step lit two seconds has the time for whole words; shorter steps only for the numbers.
        QTest::newRow("speed 1, steps of 2000 ms: row and column by name") << 1 << "Fila %1 columna %2";
        QTest::newRow("speed 2, steps of 1200 ms: the numbers alone") << 2 << "%1 %2";
        QTest::newRow("speed 3, steps of 700 ms: the numbers alone") << 3 << "%1 %2";
    }
    void aShowIsSaidAsItsTurnItsStepInItsSpeedsWordsAndThePlayersTurn()
    {
        QFETCH(int, speed);
        QFETCH(QString, stepWords);
        form->Velocidad->setValue(speed);
        form->BJugar->click();
        QCOMPARE(spoken, QStringList({"Máquina", stepWords.arg(form->SecFila[0] + 1).arg(form->SecCol[0] + 1),
                                      "Te toca"}));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        verifyEachTextHadANotificationOfItsOwn();
#endif
    }

    // The score and the prompt go out as one text: a braille display shows one announcement at
    // a time, and a prompt of its own took the score off the display before it could be read.
    // A window that is not given the keyboard back after the box hears them all the same.
    void theEndOfAGameIsSaidAsTheScoreThenThePromptInOneText()
    {
        form->Velocidad->setValue(3);
        form->BJugar->click();
        forget();
        loseAtTheFirstStep();
        QTRY_COMPARE(spoken, QStringList{"Ha conseguido 1 movimientos ! PULSE  'JUGAR'"});
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        verifyEachTextHadANotificationOfItsOwn();
#endif
    }

    // A window given the keyboard back as the box closes has a screen reader redraw its line
    // for the new focus, and the board say its framed cell: the end of the game comes after
    // both, where nothing takes it off the display.
    void theEndOfAGameWaitsForTheKeyboardToComeBack()
    {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Velocidad->setValue(3);
        form->BJugar->click();
        form->Grid->setFocus(Qt::TabFocusReason);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Focus)
                spoken << QStringLiteral("(focus)");
            listen(event);
        });
        QTRY_VERIFY(spoken.contains("Fila 1, columna 1"));
        forget();
        loseAtTheFirstStep();
        QVERIFY2(!spoken.join(' ').contains("Ha conseguido"), qPrintable(spoken.join(", ")));
        // As a desktop gives the window the keyboard back once the box is gone.
        form->activateWindow();
        QTRY_VERIFY(spoken.contains("Ha conseguido 1 movimientos ! PULSE  'JUGAR'"));
        QAccessible::installUpdateHandler(listen);
        const QStringList afterTheBox = spoken.mid(spoken.indexOf("(focus)"));
        QVERIFY2(afterTheBox.size() >= 3 && afterTheBox.last() == "Ha conseguido 1 movimientos ! PULSE  'JUGAR'"
                     && afterTheBox.contains("Fila 1, columna 1"),
                 qPrintable(spoken.join(", ")));
    }

    // Some desktops give the window the keyboard back within the box's closing, before the
    // game has the score said: KWin on X11 with the board's focus at once, KWin on Wayland
    // marks the window active first and sends the keyboard a moment later. Either way the
    // board's framed cell, said after its focus event, comes first, and the score last, where
    // nothing takes it off the display.
    void theEndOfAGameComesAfterTheFramedCellWhenTheKeyboardCameBackWithTheBox_data()
    {
        QTest::addColumn<bool>("focusATurnLater");
        QTest::newRow("the window and its focus at once") << false;
        QTest::newRow("the window first, its focus a turn later") << true;
    }

    void theEndOfAGameComesAfterTheFramedCellWhenTheKeyboardCameBackWithTheBox()
    {
        QFETCH(bool, focusATurnLater);
        const QString score = QStringLiteral("Ha conseguido 1 movimientos ! PULSE  'JUGAR'");
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Velocidad->setValue(3);
        form->BJugar->click();
        form->Grid->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(spoken.contains("Fila 1, columna 1"));
        forget();
        KeyboardBackAsTheBoxHides giveBack(form.get(), focusATurnLater);
        loseAtTheFirstStep();
        QVERIFY(giveBack.gaveIt && giveBack.activated);
        QTRY_VERIFY(form->Grid->hasFocus());
        QTRY_VERIFY(spoken.contains(score));
        QTest::qWait(50);
        QVERIFY2(spoken.size() >= 2 && spoken.indexOf("Fila 1, columna 1") >= 0
                     && spoken.indexOf("Fila 1, columna 1") < spoken.indexOf(score) && spoken.last() == score,
                 qPrintable(spoken.join(", ")));
    }

    void aCorrectAnswerIsSaidAsItsCount()
    {
        form->Velocidad->setValue(3);
        form->BJugar->click();
        forget();
        const int col = form->SecCol[0], row = form->SecFila[0];
        // The answer completes the repetition: the next show, two steps, follows inside the call.
        form->GridMouseUp(form->Grid, Qt::LeftButton, Qt::NoModifier, col * 80 + 40, row * 80 + 40);
        QCOMPARE(spoken, QStringList({"1 de 1", "Máquina", shortStepWords(form->SecCol[0], form->SecFila[0]),
                                      shortStepWords(form->SecCol[1], form->SecFila[1]), "Te toca"}));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        verifyEachTextHadANotificationOfItsOwn();
#endif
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
        forget();
        // Left and Up at the corner move nothing and say nothing.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Left})
            QTest::keyClick(form->Grid, key);
        QTRY_COMPARE(spoken, QStringList({"Fila 1, columna 2", "Fila 2, columna 2",
                                      "Fila 3, columna 2", "Fila 3, columna 1"}));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        verifyEachTextHadANotificationOfItsOwn();
#endif
    }

    // With the cells' sounds heard, the sounds carry the fastest show's steps, as no words keep
    // pace with them; the slower shows are both heard and said. Sounds that are on but cannot
    // be heard leave every step said.
    void theFastestStepsGoUnsaidOnlyWhenTheirSoundsAreHeard_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("stepSaid");
        QTest::newRow("speed 1, heard") << 1 << true << true;
        QTest::newRow("speed 2, heard") << 2 << true << true;
        QTest::newRow("speed 3, heard") << 3 << true << false;
        QTest::newRow("speed 3, no sound server") << 3 << false << true;
    }

    void theFastestStepsGoUnsaidOnlyWhenTheirSoundsAreHeard()
    {
        QFETCH(int, speed);
        QFETCH(bool, server);
        QFETCH(bool, stepSaid);
        if (server)
            skipWithoutASoundServersPlayer();
        std::optional<ServerForTheTest> sounds;
        if (server)
            sounds.emplace();
        form->setCellSounds(true, false);
        if (server)
            QTRY_VERIFY(form->cellSoundsReady());
        else
            QTest::qWait(200); // as long as a connection to no server may take to fail
        form->Velocidad->setValue(speed);
        form->BJugar->click();
        QStringList expected{"Máquina"};
        if (stepSaid)
            expected << spokenStep(form->SecCol[0], form->SecFila[0], pausaDePaso(speed));
        expected << "Te toca";
        QCOMPARE(spoken, expected);
    }

    // The sound server goes away in the middle of a show: the next step may go unheard, and
    // every step after it is said, as in a game without sounds.
    void aServerThatGoesAwayMidShowHasTheStepsSaidFromTheNextStepOn()
    {
        skipWithoutASoundServersPlayer();
        std::optional<ServerForTheTest> sounds(std::in_place);
        form->setCellSounds(true, false);
        QTRY_VERIFY(form->cellSoundsReady());
        form->Velocidad->setValue(3);
        form->BJugar->click();
        answerTheShow();
        // A show of three steps; the server is gone as its first step shows.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (form->TurnoMaquina && form->cellMark(form->SecCol[0], form->SecFila[0]) != "") {
                sounds.reset();
                watch.stop();
            }
        });
        watch.start(1);
        forget();
        answerTheShow();
        QVERIFY(!sounds);
        // The first step was heard, so it went unsaid; the second may go by with neither, its
        // sound handed to a server already gone; the third is said. Told apart by place, not
        // by words: a show may light one cell twice.
        const QString second = spokenStep(form->SecCol[1], form->SecFila[1], pausaDePaso(3));
        const QString third = spokenStep(form->SecCol[2], form->SecFila[2], pausaDePaso(3));
        const qsizetype turn = spoken.lastIndexOf("Máquina");
        const QStringList steps = turn < 0 ? QStringList() : spoken.mid(turn + 1, spoken.size() - turn - 2);
        QVERIFY2(spoken.endsWith("Te toca") && (steps == QStringList{third} || steps == QStringList({second, third})),
                 qPrintable(spoken.join(", ")));
        // The next show, four steps, is said whole.
        forget();
        answerTheShow();
        QStringList expected{QStringLiteral("3 de 3"), QStringLiteral("Máquina")};
        for (int step = 0; step < 4; ++step)
            expected << spokenStep(form->SecCol[step], form->SecFila[step], pausaDePaso(3));
        expected << QStringLiteral("Te toca");
        QCOMPARE(spoken.mid(spoken.indexOf("Máquina") - 1), expected);
    }

    // S from anywhere in the window, here from the board; what is said is what can be heard,
    // and the choice is kept.
    void theSKeyTurnsTheCellSoundsOnAndOffAndSaysWhatIsHeard_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("turnedOn");
        QTest::newRow("a sound server") << true << "Sonido de las casillas: activado";
        QTest::newRow("no sound server") << false << "Sonido de las casillas: no disponible";
    }

    void theSKeyTurnsTheCellSoundsOnAndOffAndSaysWhatIsHeard()
    {
        QFETCH(bool, server);
        QFETCH(QString, turnedOn);
        if (server)
            skipWithoutASoundServersPlayer();
        std::optional<ServerForTheTest> sounds;
        if (server)
            sounds.emplace();
        const QString choices =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/brindel/brindel.conf";
        QFile::remove(choices);
        // A game played with the sounds as they were writes nothing.
        form->Velocidad->setValue(3);
        form->BJugar->click();
        QVERIFY(!QFile::exists(choices));
        QVERIFY(!form->cellSoundsOn());
        form->activateWindow();
        form->Grid->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!spoken.isEmpty()); // the framed cell
        forget();
        // The framed cell may be said again as the window becomes active; only S's words count.
        const auto saidOfTheSounds = [] { return spoken.filter(QStringLiteral("Sonido de las casillas")); };
        QTest::keyClick(form->Grid, Qt::Key_S);
        QTRY_COMPARE(saidOfTheSounds(), QStringList{turnedOn});
        QVERIFY(form->cellSoundsOn());
        QVERIFY(rememberedCellSounds());
        QTest::keyClick(form->Grid, Qt::Key_S);
        QTRY_COMPARE(saidOfTheSounds(), QStringList({turnedOn, "Sonido de las casillas: desactivado"}));
        QVERIFY(!form->cellSoundsOn());
        QVERIFY(!rememberedCellSounds());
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
    // Answers the show just made, step by step; the last answer starts the next show, inside
    // the call.
    void answerTheShow()
    {
        const int steps = form->MovMaquina;
        for (int step = 0; step < steps; ++step)
            form->GridMouseUp(form->Grid, Qt::LeftButton, Qt::NoModifier, form->SecCol[step] * 80 + 40,
                              form->SecFila[step] * 80 + 40);
    }

    // A wrong answer to the first step of a show the player has the turn of; the failure box
    // is closed with Return once it is up.
    void loseAtTheFirstStep()
    {
        const int col = (form->SecCol[0] + 1) % 4, row = form->SecFila[0];
        SeenBox seen;
        readNextBoxThenPress(seen, Qt::Key_Return);
        form->GridMouseUp(form->Grid, Qt::LeftButton, Qt::NoModifier, col * 80 + 40, row * 80 + 40);
        QVERIFY(seen.shown);
    }

    // As such a desktop does: the box's window hides, and before its closing returns, the
    // window under it is active again, with its focus back at once or from the event loop's
    // next turn.
    class KeyboardBackAsTheBoxHides : public QObject {
    public:
        KeyboardBackAsTheBoxHides(QWidget* window, bool focusATurnLater)
            : window_(window)
            , focusATurnLater_(focusATurnLater)
        {
            qApp->installEventFilter(this);
        }
        ~KeyboardBackAsTheBoxHides() override { qApp->removeEventFilter(this); }
        bool gaveIt = false;
        bool activated = false;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && qobject_cast<QDialog*>(watched) && !gaveIt) {
                gaveIt = true;
                window_->activateWindow();
                activated = QTest::qWaitForWindowActive(window_);
                if (focusATurnLater_)
                    takeTheFocusUntilTheNextTurn();
            }
            return false;
        }

    private:
        // Nothing in the window can hold the focus until then, or Qt would hand it to the
        // first control as the window turns active.
        void takeTheFocusUntilTheNextTurn()
        {
            QWidget* focus = window_->focusWidget();
            // The box itself is among them, and is gone by then.
            QList<QPair<QPointer<QWidget>, Qt::FocusPolicy>> policies;
            for (QWidget* child : window_->findChildren<QWidget*>()) {
                policies.append({QPointer<QWidget>(child), child->focusPolicy()});
                child->setFocusPolicy(Qt::NoFocus);
            }
            focus->clearFocus();
            QTimer::singleShot(0, window_, [focus, policies] {
                for (const auto& [child, policy] : policies) {
                    if (child)
                        child->setFocusPolicy(policy);
                }
                focus->setFocus(Qt::ActiveWindowFocusReason);
            });
        }

        QWidget* window_;
        bool focusATurnLater_;
    };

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
