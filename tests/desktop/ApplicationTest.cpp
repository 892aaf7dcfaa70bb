/*
 * Checks how the application object handles three things: an exception thrown in an event handler,
 * events posted while others are being run, and a request to terminate. main creates the one
 * Application and hands it to the test by reference, so it outlives all the cases, while init
 * makes a new window for each. PressTarget lets a test plug any action into a real mouse press,
 * which is how the exceptions get thrown from inside event delivery.
 */
#include "Application.h"
#include "ModalBoxProbe.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// A widget whose press handler does whatever the test tells it to.
class PressTarget : public QWidget {
public:
    std::function<void()> onPress;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        // Counted before the action runs, so a press whose action throws is counted too.
        ++presses;
        if (onPress)
            onPress();
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

public:
    explicit ApplicationTest(Application& app) : app_(app) {}

private slots:
    void init();
    void cleanup();

    void exceptionFromAHandlerIsShownAndTheProgramGoesOn_data();
    void exceptionFromAHandlerIsShownAndTheProgramGoesOn();
    void processMessagesRunsWhatTheEventsItRunsPost();
    void terminateClosesTheWindowAtOnceAndEndsTheLoopOnceTheHandlerReturns();

private:
    Application& app_;
    std::unique_ptr<PressTarget> window_;
};

void ApplicationTest::init()
{
    // The title is checked later as the caption of the error box.
    app_.setTitle(QStringLiteral("Brindel"));
    window_ = std::make_unique<PressTarget>();
    window_->resize(120, 80);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ApplicationTest::cleanup()
{
    window_.reset();
}

void ApplicationTest::exceptionFromAHandlerIsShownAndTheProgramGoesOn_data()
{
    QTest::addColumn<std::function<void()>>("fault");
    QTest::addColumn<QString>("message");

    // The accented letters and the quotation marks also check that the bytes of what() are read as
    // UTF-8. The second row throws an int, which has no message, so a fixed text is expected.
    QTest::newRow("standard exception")
        << std::function<void()>([] { throw std::runtime_error("No se encontró la imagen «jugar»"); })
        << QStringLiteral("No se encontró la imagen «jugar»");
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; })
                                   << QStringLiteral("Error desconocido");
}

void ApplicationTest::exceptionFromAHandlerIsShownAndTheProgramGoesOn()
{
    QFETCH(std::function<void()>, fault);
    QFETCH(QString, message);
    window_->onPress = fault;
    SeenBox seen;
    // Must be set up before the click: the box appears while the click is still being delivered,
    // and something has to read and dismiss it before the checks below can run.
    readNextBoxThenPress(seen, Qt::Key_Return);

    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, QPoint(10, 10));

    QVERIFY(seen.shown);
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.caption, QStringLiteral("Brindel"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});

    // With the action removed, a second press must arrive as usual. The count of 2 is the throwing
    // press plus this one.
    window_->onPress = nullptr;
    QTest::mouseClick(window_.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(window_->presses, 2);
}

void ApplicationTest::processMessagesRunsWhatTheEventsItRunsPost()
{
    // Whatever is left over dies with this object instead of running later.
    QObject context;
    QStringList ran;
    // The calls are queued explicitly; by default a call within the same thread would run at once,
    // and the list would be full before processMessages was called.
    QMetaObject::invokeMethod(&context, [&] {
        ran << QStringLiteral("first");
        QMetaObject::invokeMethod(&context, [&] {
            ran << QStringLiteral("second");
            QMetaObject::invokeMethod(&context, [&] { ran << QStringLiteral("third"); }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);

    // One call must run all three. If it stopped at what was queued when it began, the list would
    // hold "first" alone.
    app_.processMessages();

    QCOMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

void ApplicationTest::terminateClosesTheWindowAtOnceAndEndsTheLoopOnceTheHandlerReturns()
{
    bool handlerFinished = false;
    bool windowShownDuringHandler = false;
    // Fires once exec is running, so terminate is called from inside a handler of the loop it has
    // to end.
    QTimer::singleShot(0, &app_, [&] {
        app_.terminate();
        // Read straight after terminate, to show that the window is closed by the call itself and
        // not later by the loop.
        windowShownDuringHandler = window_->isVisible();
        handlerFinished = true;
    });

    const int exitCode = app_.exec();

    QCOMPARE(exitCode, 0);
    // Proves that the lines after terminate ran. It also gives the next check its meaning, as that
    // flag starts out false.
    QVERIFY(handlerFinished);
    QVERIFY(!windowShownDuringHandler);
    QVERIFY(!window_->isVisible());
}

int main(int argc, char** argv)
{
    // The application must exist before any widget is made, and it is the very object under test,
    // so the usual QTEST_MAIN does not fit here.
    Application app(argc, argv);
    ApplicationTest test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
