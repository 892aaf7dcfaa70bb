#include "BusCheck.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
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

// A desktop whose buses answer as the test says; any other address is unreachable.
struct Desktop {
    std::map<std::string, BusAnswer> answers = {};
    std::optional<std::string> published = std::nullopt;
    std::optional<std::string> userBus = std::nullopt;
    bool canLaunchBus = false;

    BusSurroundings surroundings() const
    {
        BusSurroundings around;
        around.check = [this](const std::string& address) {
            const auto found = answers.find(address);
            return found == answers.end() ? BusAnswer::Unreachable : found->second;
        };
        around.publishedAccessibilityBus = [this] { return published; };
        around.userBus = userBus;
        around.canLaunchBus = canLaunchBus;
        return around;
    }
};

const std::string kSession = "unix:path=/run/user/1000/bus";
const std::string kPublished = "unix:abstract=/tmp/dbus-a11y,guid=0123";
const std::string kNamedA11y = "unix:path=/tmp/a11y-bus";

} // namespace

Q_DECLARE_METATYPE(BusAnswer)
Q_DECLARE_METATYPE(BusAddresses)
Q_DECLARE_METATYPE(Desktop)

class BusCheckTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aBusIsJudgedByHowItMeetsANewClient_data();
    void aBusIsJudgedByHowItMeetsANewClient();
    void startUpKeepsTheBusesThatAnswerAndDropsTheOthers_data();
    void startUpKeepsTheBusesThatAnswerAndDropsTheOthers();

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

void BusCheckTest::startUpKeepsTheBusesThatAnswerAndDropsTheOthers_data()
{
    QTest::addColumn<BusAddresses>("given");
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<BusAddresses>("expected");
    using A = BusAnswer;
    const BusAddresses session{kSession, std::nullopt};
    const BusAddresses noBus{kNoBus, std::nullopt};
    const BusAddresses noBusButPublished{kNoBus, kPublished};

    QTest::newRow("a session bus that answers")
        << session << Desktop{.answers = {{kSession, A::Answered}, {kPublished, A::Answered}}, .published = kPublished}
        << session;
    QTest::newRow("a silent session bus") << session << Desktop{.answers = {{kSession, A::Silent}}} << noBus;
    QTest::newRow("a silent session bus, and the desktop's accessibility bus")
        << session << Desktop{.answers = {{kSession, A::Silent}, {kPublished, A::Answered}}, .published = kPublished}
        << noBusButPublished;
    QTest::newRow("a silent session bus, and a silent accessibility bus")
        << session << Desktop{.answers = {{kSession, A::Silent}, {kPublished, A::Silent}}, .published = kPublished}
        << noBus;
    QTest::newRow("a session bus gone, and the desktop's accessibility bus")
        << session
        << Desktop{.answers = {{kSession, A::Unreachable}, {kPublished, A::Answered}}, .published = kPublished}
        << noBusButPublished;
    QTest::newRow("a session bus the check cannot speak to")
        << session << Desktop{.answers = {{kSession, A::CannotTell}}} << session;
    QTest::newRow("no address, the user's bus answers")
        << BusAddresses{} << Desktop{.answers = {{kSession, A::Answered}}, .userBus = kSession} << BusAddresses{};
    QTest::newRow("no address, the user's bus is silent")
        << BusAddresses{} << Desktop{.answers = {{kSession, A::Silent}}, .userBus = kSession} << noBus;
    QTest::newRow("no address, dbus-launch starts one")
        << BusAddresses{} << Desktop{.canLaunchBus = true} << BusAddresses{};
    QTest::newRow("no bus at all") << BusAddresses{} << Desktop{} << noBus;
    QTest::newRow("no bus at all, and the desktop's accessibility bus")
        << BusAddresses{} << Desktop{.answers = {{kPublished, A::Answered}}, .published = kPublished}
        << noBusButPublished;
    QTest::newRow("a silent accessibility bus named outright")
        << BusAddresses{kSession, kNamedA11y}
        << Desktop{.answers = {{kSession, A::Answered}, {kNamedA11y, A::Silent}}} << session;
    QTest::newRow("an accessibility bus named outright, and a silent session bus")
        << BusAddresses{kSession, kNamedA11y}
        << Desktop{.answers = {{kSession, A::Silent}, {kNamedA11y, A::Answered}, {kPublished, A::Answered}},
                   .published = kPublished}
        << BusAddresses{kNoBus, kNamedA11y};
}

void BusCheckTest::startUpKeepsTheBusesThatAnswerAndDropsTheOthers()
{
    QFETCH(BusAddresses, given);
    QFETCH(Desktop, desktop);
    QFETCH(BusAddresses, expected);
    const BusAddresses chosen = chooseBuses(given, desktop.surroundings());
    QCOMPARE(chosen.session, expected.session);
    QCOMPARE(chosen.accessibility, expected.accessibility);
}

QTEST_GUILESS_MAIN(BusCheckTest)
#include "BusCheckTest.moc"
