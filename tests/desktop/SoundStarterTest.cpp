#include "SoundStarter.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;
using Start = SoundStarter::Start;

namespace {

// The test's clock: it moves only when a test or a player moves it. Copies share one reading,
// and the starter's thread and the server keep theirs: after a failed check has ended a test
// early, a call let go at its end may still read or move the clock.
struct FakeClock {
    std::shared_ptr<std::atomic<std::int64_t>> elapsedMs = std::make_shared<std::atomic<std::int64_t>>(0);
    void advance(std::chrono::milliseconds by) { *elapsedMs += by.count(); }
    std::function<SoundStarter::Clock::time_point()> function()
    {
        return [elapsedMs = elapsedMs] {
            return SoundStarter::Clock::time_point(std::chrono::milliseconds(elapsedMs->load()));
        };
    }
};

// What a sound server does to the calls, and what the test sees of them. Shared with the
// player, which may outlive the starter on a thread stuck in a call.
struct Server {
    std::mutex mutex;
    std::condition_variable released;
    bool hangs = false;           // calls wait until release()
    bool answers = true;          // what a call reports
    std::chrono::milliseconds takes{0};  // how far a call moves the test's clock
    std::optional<FakeClock> clock;
    std::atomic<int> preparations{0}, plays{0}, inCall{0};
    std::atomic<bool> playerGone{false};

    void hang()
    {
        const std::lock_guard lock(mutex);
        hangs = true;
    }
    void release()
    {
        const std::lock_guard lock(mutex);
        hangs = false;
        released.notify_all();
    }
    bool answer()
    {
        ++inCall;
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return !hangs; });
        if (clock)
            clock->advance(takes);
        --inCall;
        return answers;
    }
};

class FakePlayer : public SoundStarter::Player {
public:
    explicit FakePlayer(std::shared_ptr<Server> server) : server_(std::move(server)) {}
    ~FakePlayer() override { server_->playerGone = true; }
    bool prepare() override
    {
        ++server_->preparations;
        return server_->answer();
    }
    bool play(const std::string& eventId) override
    {
        if (eventId != "bell")
            return false;
        ++server_->plays;
        return server_->answer();
    }

private:
    std::shared_ptr<Server> server_;
};

// A play() on a thread of its own: a starter that holds its caller for good fails a check
// here instead of hanging the test. A call whose result was not taken is let go when this
// goes (the server answers, the test's clock jumps an hour), before its thread is waited for.
class OffThreadPlay {
public:
    OffThreadPlay(SoundStarter& starter, Server& server, FakeClock* clock = nullptr)
        : starter_(starter)
        , server_(server)
        , clock_(clock)
        , result_(std::async(std::launch::async, [&starter] { return starter.play("bell"); }))
    {
    }
    ~OffThreadPlay()
    {
        if (!result_.valid())
            return;
        if (clock_)
            clock_->advance(std::chrono::hours(1));
        starter_.clockMoved();
        server_.release();
    }
    OffThreadPlay(const OffThreadPlay&) = delete;
    OffThreadPlay& operator=(const OffThreadPlay&) = delete;

    bool returnsWithin(std::chrono::milliseconds bound) { return result_.wait_for(bound) == std::future_status::ready; }
    // Only once it has returned.
    Start result() { return result_.get(); }

private:
    SoundStarter& starter_;
    Server& server_;
    FakeClock* clock_;
    std::future<Start> result_;
};

// Far beyond any start limit here, and well inside the test's own timeout.
constexpr auto kHeldForGood = 5s;

constexpr SoundStarter::Limits kPatient{10s, 60s};   // a start never misses this limit here
constexpr SoundStarter::Limits kHurried{50ms, 60s};

} // namespace

class SoundStarterTest : public QObject {
    Q_OBJECT

private slots:
    void aSoundStartsOrFailsAsTheServerSays_data();
    void aSoundStartsOrFailsAsTheServerSays();
    void aServerThatDoesNotAnswerHoldsTheCallerOnlyForTheStartLimit();
    void theStartLimitRunsOnTheStartersClock_data();
    void theStartLimitRunsOnTheStartersClock();
    void noStartIsMadeOrQueuedWhileACallHangs();
    void aServerThatTimedOutIsLeftAloneForTheBackOff();
    void onlyAFailedCallStartsTheBackOff_data();
    void onlyAFailedCallStartsTheBackOff();
    void aServerMissingAtStartIsLookedForAgainAfterTheBackOff();
    void aConnectionThatHangsAtStartRefusesStartsAndThenBacksOff();
    void theStarterLetsItsPlayerGoWhenIdle();
    void theStarterDoesNotWaitForACallThatHangs();
};

void SoundStarterTest::aSoundStartsOrFailsAsTheServerSays_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("started") << true;
    QTest::newRow("refused") << false;
}

void SoundStarterTest::aSoundStartsOrFailsAsTheServerSays()
{
    QFETCH(bool, answers);
    auto server = std::make_shared<Server>();
    SoundStarter starter(std::make_unique<FakePlayer>(server), kPatient);
    QTRY_VERIFY(!starter.busy());
    QCOMPARE(server->preparations.load(), 1);
    server->answers = answers;
    QCOMPARE(starter.play("bell"), answers ? Start::Started : Start::Failed);
    QCOMPARE(starter.lastStarted(), std::optional<bool>(answers));
    QCOMPARE(server->plays.load(), 1);
}

void SoundStarterTest::aServerThatDoesNotAnswerHoldsTheCallerOnlyForTheStartLimit()
{
    auto server = std::make_shared<Server>();
    SoundStarter starter(std::make_unique<FakePlayer>(server), kHurried);
    QTRY_VERIFY(!starter.busy());
    server->hang();
    // Returns, and reports the sound as not started yet, while the server still keeps silent.
    OffThreadPlay call(starter, *server);
    QVERIFY2(call.returnsWithin(kHeldForGood), "play() held its caller for good, past its 50 ms start limit");
    QCOMPARE(call.result(), Start::Pending);
    QTRY_COMPARE(server->inCall.load(), 1);
    QVERIFY(starter.busy());
    QCOMPARE(starter.lastStarted(), std::nullopt);
    server->release();
    QTRY_VERIFY(!starter.busy());
    // A server slower than the limit that then starts the sound.
    QCOMPARE(starter.lastStarted(), std::optional<bool>(true));
}

void SoundStarterTest::theStartLimitRunsOnTheStartersClock_data()
{
    QTest::addColumn<int>("limitMs");
    QTest::newRow("the bell's 50 ms") << 50;
    QTest::newRow("a longer limit") << 2000;
}

void SoundStarterTest::theStartLimitRunsOnTheStartersClock()
{
    QFETCH(int, limitMs);
    const std::chrono::milliseconds limit(limitMs);
    FakeClock clock;
    auto server = std::make_shared<Server>();
    SoundStarter starter(std::make_unique<FakePlayer>(server), SoundStarter::Limits{limit, 60s}, clock.function());
    QTRY_VERIFY(!starter.busy());
    server->hang();
    OffThreadPlay call(starter, *server, &clock);
    QTRY_COMPARE(server->inCall.load(), 1);
    // A millisecond short of the limit the caller is still held, however long that took in
    // real time...
    clock.advance(limit - 1ms);
    starter.clockMoved();
    QVERIFY2(!call.returnsWithin(200ms), "play() let its caller go before the start limit on the starter's clock");
    // ...and at the limit it is let go, the sound reported as not started yet.
    clock.advance(1ms);
    starter.clockMoved();
    QVERIFY2(call.returnsWithin(kHeldForGood), "play() still held its caller with the starter's clock at the start limit");
    QCOMPARE(call.result(), Start::Pending);
    QVERIFY(starter.busy());
    server->release();
    QTRY_VERIFY(!starter.busy());
}

void SoundStarterTest::noStartIsMadeOrQueuedWhileACallHangs()
{
    auto server = std::make_shared<Server>();
    SoundStarter starter(std::make_unique<FakePlayer>(server), kHurried);
    QTRY_VERIFY(!starter.busy());
    server->hang();
    OffThreadPlay call(starter, *server);
    QVERIFY2(call.returnsWithin(kHeldForGood), "play() held its caller for good, past its 50 ms start limit");
    QCOMPARE(call.result(), Start::Pending);
    QTRY_COMPARE(server->inCall.load(), 1);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(starter.play("bell"), Start::Failed);
    server->release();
    QTRY_VERIFY(!starter.busy());
    // The calls refused while it hung were not kept for later.
    QCOMPARE(server->plays.load(), 1);
}

void SoundStarterTest::aServerThatTimedOutIsLeftAloneForTheBackOff()
{
    FakeClock clock;
    auto server = std::make_shared<Server>();
    server->clock = clock;
    SoundStarter starter(std::make_unique<FakePlayer>(server), kHurried, clock.function());
    QTRY_VERIFY(!starter.busy());
    // The call fails after the server's own timeout.
    server->hang();
    server->answers = false;
    server->takes = 30s;
    {
        OffThreadPlay call(starter, *server, &clock);
        QTRY_COMPARE(server->inCall.load(), 1);
        clock.advance(kHurried.start);
        starter.clockMoved();
        QVERIFY2(call.returnsWithin(kHeldForGood),
                 "play() still held its caller with the starter's clock at the start limit");
        QCOMPARE(call.result(), Start::Pending);
    }
    server->release();
    QTRY_VERIFY(!starter.busy());
    QCOMPARE(server->plays.load(), 1);
    QCOMPARE(starter.lastStarted(), std::optional<bool>(false));

    server->takes = 0ms;
    server->answers = true;
    clock.advance(59s);
    QCOMPARE(starter.play("bell"), Start::Failed);
    QVERIFY(!starter.busy());
    QCOMPARE(server->plays.load(), 1);
    // Whether this start makes the real-time limit is the machine's business; that it is
    // made is the starter's.
    clock.advance(1s + 1ms);
    starter.play("bell");
    QTRY_VERIFY(!starter.busy());
    QCOMPARE(server->plays.load(), 2);
}

void SoundStarterTest::onlyAFailedCallStartsTheBackOff_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<int>("takesMs");
    QTest::addColumn<bool>("backsOff");
    QTest::newRow("a server that started the sound") << true << 5 << false;
    QTest::newRow("no server: refused at once") << false << 5 << true;
    QTest::newRow("a slow server that started the sound") << true << 2000 << false;
    QTest::newRow("a server that timed out") << false << 2000 << true;
}

void SoundStarterTest::onlyAFailedCallStartsTheBackOff()
{
    QFETCH(bool, answers);
    QFETCH(int, takesMs);
    QFETCH(bool, backsOff);
    FakeClock clock;
    auto server = std::make_shared<Server>();
    server->clock = clock;
    SoundStarter starter(std::make_unique<FakePlayer>(server), kHurried, clock.function());
    QTRY_VERIFY(!starter.busy());
    server->answers = answers;
    server->takes = std::chrono::milliseconds(takesMs);
    starter.play("bell");
    QTRY_VERIFY(!starter.busy());

    server->answers = true;
    server->takes = 0ms;
    clock.advance(1s);
    starter.play("bell");
    QTRY_VERIFY(!starter.busy());
    QCOMPARE(server->plays.load(), backsOff ? 1 : 2);
}

void SoundStarterTest::aConnectionThatHangsAtStartRefusesStartsAndThenBacksOff()
{
    FakeClock clock;
    auto server = std::make_shared<Server>();
    server->clock = clock;
    server->hangs = true;
    server->answers = false;
    server->takes = 30s;
    SoundStarter starter(std::make_unique<FakePlayer>(server), kHurried, clock.function());
    QTRY_COMPARE(server->inCall.load(), 1);
    QCOMPARE(starter.play("bell"), Start::Failed);
    QCOMPARE(server->plays.load(), 0);
    server->release();
    QTRY_VERIFY(!starter.busy());
    clock.advance(30s);
    QCOMPARE(starter.play("bell"), Start::Failed);
    QCOMPARE(server->plays.load(), 0);
}

void SoundStarterTest::aServerMissingAtStartIsLookedForAgainAfterTheBackOff()
{
    FakeClock clock;
    auto server = std::make_shared<Server>();
    server->answers = false;
    SoundStarter starter(std::make_unique<FakePlayer>(server), kPatient, clock.function());
    QTRY_VERIFY(!starter.busy());
    server->answers = true;
    QCOMPARE(starter.play("bell"), Start::Failed);
    QCOMPARE(server->plays.load(), 0);
    clock.advance(60s + 1ms);
    QCOMPARE(starter.play("bell"), Start::Started);
    QCOMPARE(server->plays.load(), 1);
}

void SoundStarterTest::theStarterLetsItsPlayerGoWhenIdle()
{
    auto server = std::make_shared<Server>();
    {
        SoundStarter starter(std::make_unique<FakePlayer>(server), kPatient);
        QTRY_VERIFY(!starter.busy());
        QCOMPARE(starter.play("bell"), Start::Started);
    }
    QVERIFY(server->playerGone);
}

void SoundStarterTest::theStarterDoesNotWaitForACallThatHangs()
{
    auto server = std::make_shared<Server>();
    auto starter = std::make_unique<SoundStarter>(std::make_unique<FakePlayer>(server), kHurried);
    QTRY_VERIFY(!starter->busy());
    server->hang();
    {
        OffThreadPlay call(*starter, *server);
        QVERIFY2(call.returnsWithin(kHeldForGood), "play() held its caller for good, past its 50 ms start limit");
        QCOMPARE(call.result(), Start::Pending);
    }
    QTRY_COMPARE(server->inCall.load(), 1);
    auto destroyed = std::async(std::launch::async, [&starter] { starter.reset(); });
    const auto letGo = qScopeGuard([&server] { server->release(); });
    QVERIFY2(destroyed.wait_for(kHeldForGood) == std::future_status::ready,
             "the starter's destructor waited for a call the server never answers");
    // The starter is gone while its thread still waits for the server; once the server
    // answers, the thread lets the player go by itself.
    QVERIFY(!server->playerGone);
    server->release();
    QTRY_VERIFY(server->playerGone);
}

QTEST_GUILESS_MAIN(SoundStarterTest)
#include "SoundStarterTest.moc"
