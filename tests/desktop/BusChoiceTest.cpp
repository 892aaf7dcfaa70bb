/*
 * Runs chooseBuses against made-up desktops and compares the session and accessibility addresses
 * it settles on with the expected ones. A Desktop holds the scripted bus answers, and its
 * surroundings method turns them into the callbacks and values that chooseBuses works from. A data
 * row pairs the addresses given at the start with such a desktop and the outcome. In an outcome,
 * kNoBus marks a session bus that was given up, and an empty value an address that is left unset.
 */
#include "BusChoice.h"

#include <QtTest>

#include <map>

namespace {

// A desktop whose buses answer as the test says; any other address is unreachable.
struct Desktop {
    // The fields have defaults, so a row names just the ones that matter to it. Designated
    // initialisers must keep this order: answers, published, userBus, canLaunchBus.
    std::map<std::string, BusAnswer> answers = {};
    std::optional<std::string> published = std::nullopt;
    std::optional<std::string> userBus = std::nullopt;
    bool canLaunchBus = false;

    BusSurroundings surroundings() const
    {
        BusSurroundings around;
        // Both callbacks hold a pointer to this Desktop, so it must outlive the result. userBus
        // and canLaunchBus are copied at once instead.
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

Q_DECLARE_METATYPE(BusAddresses)
Q_DECLARE_METATYPE(Desktop)

class BusChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void startUpKeepsTheBusesThatAnswerAndDropsTheOthers_data();
    void startUpKeepsTheBusesThatAnswerAndDropsTheOthers();
};

void BusChoiceTest::startUpKeepsTheBusesThatAnswerAndDropsTheOthers_data()
{
    QTest::addColumn<BusAddresses>("given");
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<BusAddresses>("expected");
    using A = BusAnswer;
    const BusAddresses session{kSession, std::nullopt};
    const BusAddresses noBus{kNoBus, std::nullopt};
    const BusAddresses noBusButPublished{kNoBus, kPublished};

    // The published accessibility bus answers as well but is not taken over: while the session bus
    // works, the addresses stay as they were given.
    QTest::newRow("a session bus that answers")
        << session << Desktop{.answers = {{kSession, A::Answered}, {kPublished, A::Answered}}, .published = kPublished}
        << session;
    QTest::newRow("a silent session bus") << session << Desktop{.answers = {{kSession, A::Silent}}} << noBus;
    QTest::newRow("a silent session bus, and the desktop's accessibility bus")
        << session << Desktop{.answers = {{kSession, A::Silent}, {kPublished, A::Answered}}, .published = kPublished}
        << noBusButPublished;
    // A published address is not enough by itself; it is used only if that bus answers too.
    QTest::newRow("a silent session bus, and a silent accessibility bus")
        << session << Desktop{.answers = {{kSession, A::Silent}, {kPublished, A::Silent}}, .published = kPublished}
        << noBus;
    QTest::newRow("a session bus gone, and the desktop's accessibility bus")
        << session
        << Desktop{.answers = {{kSession, A::Unreachable}, {kPublished, A::Answered}}, .published = kPublished}
        << noBusButPublished;
    // An address that cannot be judged is kept, unlike one found silent or unreachable.
    QTest::newRow("a session bus the check cannot speak to")
        << session << Desktop{.answers = {{kSession, A::CannotTell}}} << session;
    // When no address was given and a bus can be found, the outcome stays empty rather than naming
    // the user's bus.
    QTest::newRow("no address, the user's bus answers")
        << BusAddresses{} << Desktop{.answers = {{kSession, A::Answered}}, .userBus = kSession} << BusAddresses{};
    QTest::newRow("no address, the user's bus is silent")
        << BusAddresses{} << Desktop{.answers = {{kSession, A::Silent}}, .userBus = kSession} << noBus;
    // The user's bus is absent here, but one could be launched, so the session must not be marked
    // as having no bus.
    QTest::newRow("no address, dbus-launch starts one")
        << BusAddresses{} << Desktop{.canLaunchBus = true} << BusAddresses{};
    QTest::newRow("no bus at all") << BusAddresses{} << Desktop{} << noBus;
    QTest::newRow("no bus at all, and the desktop's accessibility bus")
        << BusAddresses{} << Desktop{.answers = {{kPublished, A::Answered}}, .published = kPublished}
        << noBusButPublished;
    // The two addresses are judged separately: the silent accessibility bus is dropped and the
    // session bus stays.
    QTest::newRow("a silent accessibility bus named outright")
        << BusAddresses{kSession, kNamedA11y}
        << Desktop{.answers = {{kSession, A::Answered}, {kNamedA11y, A::Silent}}} << session;
    // Both the named and the published accessibility bus answer, and the one named outright must
    // win.
    QTest::newRow("an accessibility bus named outright, and a silent session bus")
        << BusAddresses{kSession, kNamedA11y}
        << Desktop{.answers = {{kSession, A::Silent}, {kNamedA11y, A::Answered}, {kPublished, A::Answered}},
                   .published = kPublished}
        << BusAddresses{kNoBus, kNamedA11y};
}

void BusChoiceTest::startUpKeepsTheBusesThatAnswerAndDropsTheOthers()
{
    QFETCH(BusAddresses, given);
    QFETCH(Desktop, desktop);
    QFETCH(BusAddresses, expected);
    // The surroundings point back into desktop, a local that lives until the end of this function
    // and so through the whole call.
    const BusAddresses chosen = chooseBuses(given, desktop.surroundings());
    // Compared field by field, so a failure tells which of the two addresses was chosen wrongly.
    QCOMPARE(chosen.session, expected.session);
    QCOMPARE(chosen.accessibility, expected.accessibility);
}

QTEST_GUILESS_MAIN(BusChoiceTest)
#include "BusChoiceTest.moc"
