#include "BusCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A Unix socket that takes connections into its queue and never reads them: what a client
// meets at a bus that has stopped answering. Without `listening`, a socket file nobody
// listens on any more.
class DeafSocket {
public:
    DeafSocket(const QString& path, bool listening)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, qPrintable(path), sizeof address.sun_path);
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || (listening && listen(fd_, 8) != 0))
            qFatal("cannot make a socket at %s", qPrintable(path));
    }
    ~DeafSocket() { close(fd_); }

private:
    int fd_ = -1;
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
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed().toStdString();
        if (address_.empty())
            qFatal("dbus-daemon gave no address");
    }
    ~RunningBus()
    {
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

class BusCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aBusIsJudgedByHowItMeetsANewClient_data();
    void aBusIsJudgedByHowItMeetsANewClient();

private:
    QTemporaryDir folder_;
    std::unique_ptr<RunningBus> bus_;
    std::unique_ptr<DeafSocket> silent_, abandoned_;
};

void BusCheckTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    bus_ = std::make_unique<RunningBus>(folder_.path());
    silent_ = std::make_unique<DeafSocket>(folder_.filePath(QStringLiteral("silent")), true);
    abandoned_ = std::make_unique<DeafSocket>(folder_.filePath(QStringLiteral("abandoned")), false);
}

void BusCheckTest::aBusIsJudgedByHowItMeetsANewClient_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<BusAnswer>("expected");
    const QString folder = folder_.path();
    const QString running = QString::fromStdString(bus_->address());
    const QString silent = QStringLiteral("unix:path=%1/silent").arg(folder);
    const QString missing = QStringLiteral("unix:path=%1/missing").arg(folder);
    QTest::newRow("a running bus") << running << BusAnswer::Answered;
    QTest::newRow("a running bus, its path escaped")
        << QStringLiteral("unix:path=%1/%62us").arg(folder) << BusAnswer::Answered;
    QTest::newRow("a bus that never answers") << silent << BusAnswer::Silent;
    QTest::newRow("a socket nobody listens on")
        << QStringLiteral("unix:path=%1/abandoned").arg(folder) << BusAnswer::Unreachable;
    QTest::newRow("no socket at all") << missing << BusAnswer::Unreachable;
    QTest::newRow("past a missing socket, a running bus") << missing + u';' + running << BusAnswer::Answered;
    // A client that got in does not try the next entry, however long the wait.
    QTest::newRow("a silent bus before a running one") << silent + u';' + running << BusAnswer::Silent;
    QTest::newRow("tcp") << QStringLiteral("tcp:host=localhost,port=1") << BusAnswer::CannotTell;
    QTest::newRow("autolaunch") << QStringLiteral("autolaunch:") << BusAnswer::CannotTell;
}

void BusCheckTest::aBusIsJudgedByHowItMeetsANewClient()
{
    QFETCH(QString, address);
    QFETCH(BusAnswer, expected);
    QCOMPARE(checkBus(address.toStdString(), 2s), expected);
}

QTEST_GUILESS_MAIN(BusCheckTest)
#include "BusCheckTest.moc"
