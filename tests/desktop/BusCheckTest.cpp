/*
 * Puts checkBus in front of buses in different states and compares its verdict with the expected
 * one. initTestCase makes them once, before the data rows are built, because a row quotes the real
 * daemon's address and others point at the fake buses. Besides that daemon there are sockets that
 * do not reply at all and two buses that fail right after the authentication. For those two the
 * test also compares a counter before and after the check, so a right verdict reached the wrong
 * way does not pass.
 */
#include "BusCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A Unix socket that takes connections into its queue and never reads them: what a client
// meets at a bus that has stopped answering. Without `listening`, a socket file nobody
// listens on any more.
class DeafSocket {
public:
    // The bind creates the socket file. With listen, the kernel completes up to a small queue of
    // connections without any accept, so a client connects and then waits. Without it, the file
    // exists but a connect is refused.
    DeafSocket(const QString& path, bool listening)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, qPrintable(path), sizeof address.sun_path);
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        // The conditions run left to right and stop at the first failure, and listen is called
        // only when asked for. Any failure ends the whole program, since the cases would mean
        // nothing without the socket.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || (listening && listen(fd_, 8) != 0))
            qFatal("cannot make a socket at %s", qPrintable(path));
    }
    ~DeafSocket() { close(fd_); }

private:
    int fd_ = -1;
};

// A bus that gets a client through the authentication, as a live bus does, and then either
// never answers its Hello (a bus whose main loop is stuck) or hangs up.
class HalfwayBus {
public:
    enum class AfterAuth { KeepsSilent, HangsUp };

    HalfwayBus(const QString& path, AfterAuth after) : after_(after)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, qPrintable(path), sizeof address.sun_path);
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || listen(listener_, 8) != 0 || pipe2(stop_, O_CLOEXEC) != 0)
            qFatal("cannot make a bus at %s", qPrintable(path));
        // Started last, once the listener and the stop pipe exist, because serve uses both from
        // its first round.
        thread_ = std::thread([this] { serve(); });
    }
    ~HalfwayBus()
    {
        // The thread sleeps in poll without a timeout, so a byte in the pipe is what wakes it. The
        // descriptors are closed after the join, as the thread may use them until then.
        [[maybe_unused]] auto ignored = write(stop_[1], "x", 1);
        thread_.join();
        for (const int fd : {listener_, stop_[0], stop_[1]})
            close(fd);
    }
    // Clients that were (about to be) told OK.
    int authenticated() const { return authenticated_; }

private:
    void serve()
    {
        // Clients that are to meet silence stay open here. Closing one would tell it that the bus
        // had gone, which is the other case.
        std::vector<int> held;
        for (;;) {
            pollfd watched[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            // The stop pipe is looked at before the listener, so a waiting client does not delay
            // the end.
            if (poll(watched, 2, -1) < 0 || watched[1].revents)
                break;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // The client's first line (a NUL, then AUTH ...), then the bus's yes.
            std::string line;
            char c = 0;
            // Reads byte by byte until the line's end or until the client gives no more, and
            // blocks the thread meanwhile: clients are served one at a time.
            while (line.find("\r\n") == std::string::npos && read(client, &c, 1) == 1)
                line += c;
            const std::string ok = "OK 0123456789abcdef0123456789abcdef\r\n";
            // Raised before the OK is sent, so by the time a client has read it, the count already
            // includes that client.
            ++authenticated_;
            [[maybe_unused]] auto written = write(client, ok.data(), ok.size());
            if (after_ == AfterAuth::HangsUp)
                close(client);
            else
                held.push_back(client);
        }
        for (const int client : held)
            close(client);
    }

    const AfterAuth after_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    // Written by the serving thread and read by the test's thread, hence atomic.
    std::atomic<int> authenticated_{0};
    std::thread thread_;
};

// A private session bus, for the test's life.
class RunningBus {
public:
    explicit RunningBus(const QString& folder)
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--address=unix:path=%1/bus").arg(folder), QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted(10000))
            qFatal("dbus-daemon did not start");
        // A started process is not yet a bus that listens. Its printed address is the sign of
        // that, so this waits for a complete line, or gives up when nothing arrives in ten seconds
        // or the daemon ends.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed().toStdString();
        // Reached with an empty address when the loop above gave up.
        if (address_.empty())
            qFatal("dbus-daemon gave no address");
    }
    ~RunningBus()
    {
        // Asks the daemon to stop and gives it five seconds before the QProcess is destroyed.
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    const std::string& address() const { return address_; }

private:
    QProcess daemon_;
    std::string address_;
};

} // namespace

Q_DECLARE_METATYPE(BusAnswer)
Q_DECLARE_METATYPE(const HalfwayBus*)

class BusCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aBusIsJudgedByHowItMeetsANewClient_data();
    void aBusIsJudgedByHowItMeetsANewClient();

private:
    // Declared first and so destroyed last: the buses are gone before the folder with their
    // sockets is removed.
    QTemporaryDir folder_;
    std::unique_ptr<RunningBus> bus_;
    std::unique_ptr<DeafSocket> silent_, abandoned_;
    std::unique_ptr<HalfwayBus> muteAfterAuth_, hangsUpAfterAuth_;
};

void BusCheckTest::initTestCase()
{
    // A failure here stops the run before any case, as all the sockets need this folder.
    QVERIFY(folder_.isValid());
    bus_ = std::make_unique<RunningBus>(folder_.path());
    silent_ = std::make_unique<DeafSocket>(folder_.filePath(QStringLiteral("silent")), true);
    abandoned_ = std::make_unique<DeafSocket>(folder_.filePath(QStringLiteral("abandoned")), false);
    muteAfterAuth_ = std::make_unique<HalfwayBus>(folder_.filePath(QStringLiteral("mute-after-auth")),
                                                  HalfwayBus::AfterAuth::KeepsSilent);
    hangsUpAfterAuth_ = std::make_unique<HalfwayBus>(folder_.filePath(QStringLiteral("hangs-up-after-auth")),
                                                     HalfwayBus::AfterAuth::HangsUp);
}

void BusCheckTest::aBusIsJudgedByHowItMeetsANewClient_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<BusAnswer>("expected");
    // A bus of the test's that must have let the client through the authentication.
    QTest::addColumn<const HalfwayBus*>("halfway");
    const QString folder = folder_.path();
    const QString running = QString::fromStdString(bus_->address());
    const QString silent = QStringLiteral("unix:path=%1/silent").arg(folder);
    const QString missing = QStringLiteral("unix:path=%1/missing").arg(folder);
    const HalfwayBus *none = nullptr, *muteAfterAuth = muteAfterAuth_.get(), *hangsUpAfterAuth = hangsUpAfterAuth_.get();
    QTest::newRow("a running bus") << running << BusAnswer::Answered << none;
    // %62 is the escape for b, so this names the same "bus" socket. It survives arg(), which
    // replaces only the lowest-numbered marker, here %1.
    QTest::newRow("a running bus, its path escaped")
        << QStringLiteral("unix:path=%1/%62us").arg(folder) << BusAnswer::Answered << none;
    // The connection succeeds but no reply comes, which is Silent. The rows that are Unreachable
    // either get no connection or lose it.
    QTest::newRow("a bus that never answers") << silent << BusAnswer::Silent << none;
    // The authentication alone proves nothing: a bus is answering once it answers Hello.
    QTest::newRow("a bus that authenticates and then never answers Hello")
        << QStringLiteral("unix:path=%1/mute-after-auth").arg(folder) << BusAnswer::Silent
        << muteAfterAuth;
    QTest::newRow("a bus that authenticates and then hangs up")
        << QStringLiteral("unix:path=%1/hangs-up-after-auth").arg(folder) << BusAnswer::Unreachable
        << hangsUpAfterAuth;
    QTest::newRow("a socket nobody listens on")
        << QStringLiteral("unix:path=%1/abandoned").arg(folder) << BusAnswer::Unreachable << none;
    QTest::newRow("no socket at all") << missing << BusAnswer::Unreachable << none;
    // Entries are separated by semicolons. The first cannot be connected to, so the check must go
    // on to the second.
    QTest::newRow("past a missing socket, a running bus") << missing + u';' + running << BusAnswer::Answered << none;
    // A client that got in does not try the next entry, however long the wait.
    QTest::newRow("a silent bus before a running one") << silent + u';' + running << BusAnswer::Silent << none;
    // Neither kind of address is a Unix socket path, and the expected verdict is that nothing can
    // be said, not that the bus is down.
    QTest::newRow("tcp") << QStringLiteral("tcp:host=localhost,port=1") << BusAnswer::CannotTell << none;
    QTest::newRow("autolaunch") << QStringLiteral("autolaunch:") << BusAnswer::CannotTell << none;
}

void BusCheckTest::aBusIsJudgedByHowItMeetsANewClient()
{
    QFETCH(QString, address);
    QFETCH(BusAnswer, expected);
    QFETCH(const HalfwayBus*, halfway);
    // The fake buses keep counting for as long as they live, so the count is taken before the
    // check and compared as a difference.
    const int authenticated = halfway ? halfway->authenticated() : 0;
    QCOMPARE(checkBus(address.toStdString(), 2s), expected);
    if (halfway)
        QCOMPARE(halfway->authenticated(), authenticated + 1);
}


QTEST_GUILESS_MAIN(BusCheckTest)
#include "BusCheckTest.moc"
