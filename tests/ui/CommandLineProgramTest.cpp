// The real program on a display of its own, given a command line: one that ends it (help,
// the version, a mistake) must end it with the right words on the right stream and the right
// status, and no window may come up; one it plays with must bring its window up.
#include "x_display.h"
#include "xvfb_server.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace {

using brindel::e2e::XDisplay;
using brindel::e2e::XvfbServer;

// The top-level windows made, destroyed and mapped on a display, as its root window tells
// a connection of our own.
class WindowWatch {
public:
    explicit WindowWatch(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        roundTrip();
    }
    ~WindowWatch() { xcb_disconnect(connection_); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool connected() const { return !xcb_connection_has_error(connection_); }

    // Takes in what the server has told so far.
    void read()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY:
                alive_.insert(reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
                break;
            case XCB_DESTROY_NOTIFY:
                alive_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
                break;
            case XCB_MAP_NOTIFY:
                mapped_.push_back(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
                break;
            }
            std::free(event);
        }
    }

    // Once a client has gone: the server has handled all it asked when every window it made
    // has been destroyed with it. The round trips come first, so that the server has read what
    // the client wrote before it exited, even when it made no window at all.
    bool settledAfterExit()
    {
        for (int i = 0; i < 3; ++i)
            roundTrip();
        read();
        return alive_.empty();
    }

    const std::vector<uint32_t>& mapped() const { return mapped_; }

private:
    void roundTrip() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    std::set<uint32_t> alive_;
    std::vector<uint32_t> mapped_;
};

// The game's environment: this display, no sound server to reach, folders of its own for its
// settings and for what a desktop session keeps at run time (Qt warns when there is none).
QProcessEnvironment gameEnvironment(const std::string& display, const QString& configHome, const QString& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("CANBERRA_DRIVER"), QStringLiteral("pulse"));
    environment.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:/nonexistent/brindel-test-has-no-sound-server"));
    return environment;
}

QString exactly(const QString& text)
{
    return QRegularExpression::escape(text);
}

const QString hint = QStringLiteral("Pruebe «brindel --help» para ver las opciones.\n");
// Qt's own words, which may change between its versions, are matched loosely, ours exactly.
// Qt's usage line names the program as it was started, here by its full path.
const QString usage = QStringLiteral("Usage: /\\S*/brindel \\[options\\]\\n"
    "Juego de memoria: repita la secuencia de casillas que ilumina la máquina\\.\\n\\n");
const QString help = usage + QStringLiteral(
    "Options:\\n"
    " +-h, --help +\\S[^\\n]*\\n"
    " +--help-all +\\S[^\\n]*\\n"
    " +-v, --version +\\S[^\\n]*\\n"
    " +--sonido +Empieza con los sonidos de las casillas activados\\.\\n");
const QString version = exactly(QStringLiteral("brindel " BRINDEL_VERSION "\n"));

} // namespace

class CommandLineProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        xvfb = std::make_unique<XvfbServer>();
        display = std::make_unique<XDisplay>(xvfb->display());
        QVERIFY(configHome.isValid());
        QVERIFY(runtime.isValid());
    }

    void endsWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");  // what stdout must be, whole, as a pattern
        QTest::addColumn<QString>("errors");  // the same for stderr

        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QString();
        QTest::newRow("--sonido --help") << QStringList{"--sonido", "--help"} << 0 << help << QString();
        QTest::newRow("--help-all, Qt's options too")
            << QStringList{"--help-all"} << 0
            << usage + QStringLiteral("Options:\\n.*\\n +--sonido +Empieza con .*\\n +--platform <[^>]+> +\\S.*")
            << QString();
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("-v") << QStringList{"-v"} << 0 << version << QString();
        QTest::newRow("--sonid")
            << QStringList{"--sonid"} << 2 << QString() << exactly("brindel: opción desconocida: --sonid\n" + hint);
        QTest::newRow("an unknown short option")
            << QStringList{"-x"} << 2 << QString() << exactly("brindel: opción desconocida: -x\n" + hint);
        QTest::newRow("a mistake after --help")
            << QStringList{"--help", "--sonid"} << 2 << QString() << exactly("brindel: opción desconocida: --sonid\n" + hint);
        QTest::newRow("a word without dashes")
            << QStringList{"sonido"} << 2 << QString() << exactly("brindel: argumento inesperado: sonido\n" + hint);
        QTest::newRow("a value --sonido does not take")
            << QStringList{"--sonido=sí"} << 2 << QString() << "brindel: \\S.*'--sonido'.*\\n" + exactly(hint);
        // Qt takes its own options out before the game reads the rest, and leaves the others.
        QTest::newRow("Qt's -platform, then --version")
            << QStringList{"-platform", "offscreen", "--version"} << 0 << version << QString();
        QTest::newRow("Qt's -style and --qwindowtitle, then --sonid")
            << QStringList{"-style", "fusion", "--qwindowtitle", "Otro", "--sonid"} << 2 << QString()
            << exactly("brindel: opción desconocida: --sonid\n" + hint);
        QTest::newRow("the X platform's -display, then --help")
            << QStringList{"-display", QString::fromStdString(xvfb->display()), "--help"} << 0 << help << QString();
    }
    void endsWithoutAWindow()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, errors);

        WindowWatch watch(xvfb->display());
        QVERIFY(watch.connected());
        QProcess game;
        game.setProcessEnvironment(gameEnvironment(xvfb->display(), configHome.path(), runtime.path()));
        QElapsedTimer clock;
        clock.start();
        game.start(QStringLiteral(BRINDEL_PATH), options);
        // The game ends, or its window comes up: a wrong start is told as soon as it shows.
        while (game.state() != QProcess::NotRunning && (watch.read(), watch.mapped().empty()) && clock.elapsed() < 30000)
            QTest::qWait(20);
        const bool ended = game.state() == QProcess::NotRunning;
        const qint64 elapsed = clock.elapsed();
        if (!ended) {
            game.kill();
            game.waitForFinished(10000);
        }
        const QString out = QString::fromUtf8(game.readAllStandardOutput());
        const QString err = QString::fromUtf8(game.readAllStandardError());
        const QByteArray story = QStringLiteral("after %1 ms, status %2, %3 window(s) mapped\nstdout:\n%4\nstderr:\n%5")
                                     .arg(elapsed).arg(ended ? game.exitCode() : -1).arg(watch.mapped().size())
                                     .arg(out, err).toUtf8();
        QVERIFY2(ended, story.constData());
        QCOMPARE(game.exitStatus(), QProcess::NormalExit);
        QVERIFY2(game.exitCode() == status, story.constData());
        const auto whole = [](const QString& pattern) {
            return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::DotMatchesEverythingOption);
        };
        QVERIFY2(whole(output).match(out).hasMatch(), story.constData());
        QVERIFY2(whole(errors).match(err).hasMatch(), story.constData());
        QTRY_VERIFY_WITH_TIMEOUT(watch.settledAfterExit(), 10000);
        QVERIFY2(watch.mapped().empty(), story.constData());
    }

    // Against the above: the same watch sees the window come up when the game is to be played.
    void playsInItsWindow_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("windowClass");  // WM_CLASS: instance, then class
        QTest::newRow("nothing") << QStringList{} << QByteArray("brindel\0Brindel\0", 16);
        QTest::newRow("--sonido") << QStringList{"--sonido"} << QByteArray("brindel\0Brindel\0", 16);
        QTest::newRow("Qt's options alone")
            << QStringList{"-style", "fusion", "-name", "otro"} << QByteArray("otro\0Brindel\0", 13);
    }
    void playsInItsWindow()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, windowClass);

        WindowWatch watch(xvfb->display());
        QVERIFY(watch.connected());
        QProcess game;
        game.setProcessEnvironment(gameEnvironment(xvfb->display(), configHome.path(), runtime.path()));
        game.start(QStringLiteral(BRINDEL_PATH), options);
        QTRY_VERIFY_WITH_TIMEOUT((watch.read(), !watch.mapped().empty()) || game.state() == QProcess::NotRunning, 30000);
        const QByteArray err = game.readAllStandardError();
        QVERIFY2(game.state() == QProcess::Running, err.constData());
        QCOMPARE(QByteArray::fromStdString(display->text(watch.mapped().front(), "WM_CLASS")), windowClass);
        game.terminate();
        if (!game.waitForFinished(10000))
            game.kill();
    }

private:
    std::unique_ptr<XvfbServer> xvfb;
    std::unique_ptr<XDisplay> display;
    QTemporaryDir configHome;
    QTemporaryDir runtime;  // made 0700, as a session's is
};

QTEST_GUILESS_MAIN(CommandLineProgramTest)
#include "CommandLineProgramTest.moc"
