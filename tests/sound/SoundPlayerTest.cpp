#include "SoundPlayer.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using Result = SoundOutput::Result;

namespace {

// The test's clock: it moves only when the test moves it.
struct FakeClock {
    std::shared_ptr<std::atomic<std::int64_t>> elapsedMs = std::make_shared<std::atomic<std::int64_t>>(0);
    void advance(std::chrono::milliseconds by) { *elapsedMs += by.count(); }
    std::function<SoundPlayer::Clock::time_point()> function()
    {
        return [elapsedMs = elapsedMs] {
            return SoundPlayer::Clock::time_point(std::chrono::milliseconds(elapsedMs->load()));
        };
    }
};

// A sound server as the output meets it, and what the test sees of it: every call, in order.
// Shared with the output, which may outlive the player on a thread stuck in a call.
struct Server {
    std::mutex mutex;
    std::condition_variable released;
    bool hangs = false;
    bool there = true;                  // connections succeed, and calls reach it
    std::set<std::string> unreadable;   // samples that cannot be read
    QStringList calls;
    std::atomic<int> inCall{0};
    std::atomic<bool> outputGone{false};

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
    void setThere(bool now)
    {
        const std::lock_guard lock(mutex);
        there = now;
    }
    QStringList seen()
    {
        const std::lock_guard lock(mutex);
        return calls;
    }
    Result answer(const QString& call, const std::string& id = {})
    {
        ++inCall;
        std::unique_lock lock(mutex);
        calls << call;
        released.wait(lock, [this] { return !hangs; });
        --inCall;
        if (!there)
            return Result::ServerFailed;
        return unreadable.count(id) ? Result::SoundFailed : Result::Done;
    }
};

class FakeOutput : public SoundOutput {
public:
    explicit FakeOutput(std::shared_ptr<Server> server) : server_(std::move(server)) {}
    ~FakeOutput() override { server_->outputGone = true; }
    bool connect() override { return server_->answer("connect") == Result::Done; }
    void disconnect() override
    {
        const std::lock_guard lock(server_->mutex);
        server_->calls << "disconnect";
    }
    Result cache(const Sound& sound) override
    {
        return server_->answer("cache " + QString::fromStdString(sound.id), sound.id);
    }
    Result play(const Sound& sound) override
    {
        return server_->answer("play " + QString::fromStdString(sound.id), sound.id);
    }

private:
    std::shared_ptr<Server> server_;
};

const std::vector<Sound> kSounds{{"bell", "", "event"}, {"a", "a.wav", "game"}, {"b", "b.wav", "game"},
                                 {"c", "c.wav", "game"}};
constexpr int kBell = 0, kA = 1, kB = 2, kC = 3;
constexpr SoundPlayer::Limits kLimits{50ms, 5s};
// Far beyond anything a working player takes here, and well inside the test's own timeout.
constexpr auto kHeldForGood = 5s;

struct Rig {
    std::shared_ptr<Server> server = std::make_shared<Server>();
    FakeClock clock;
    std::unique_ptr<SoundPlayer> player =
        std::make_unique<SoundPlayer>(std::make_unique<FakeOutput>(server), kSounds, kLimits, clock.function());
    // Lets a call still held go, so that no thread is left waiting when a check failed.
    ~Rig() { server->release(); }
};

// Runs `what` on a thread of its own: a call that holds its caller for good fails a check here
// instead of hanging the test.
bool returnsAtOnce(const std::function<void()>& what)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    // Left to run when held for good: the test fails instead of waiting with it.
    std::thread([what, done] {
        what();
        done->set_value();
    }).detach();
    return returned.wait_for(kHeldForGood) == std::future_status::ready;
}

} // namespace

class SoundPlayerTest : public QObject {
    Q_OBJECT

private slots:
    // The bell and the board are one player's: one connection keeps every sample, and each is
    // played from what the server keeps.
    void oneConnectionKeepsAndPlaysEverySound()
    {
        Rig rig;
        rig.player->load({kBell});
        QTRY_VERIFY(rig.player->heard(kBell));
        rig.player->load({kA, kB, kC});
        QTRY_VERIFY(rig.player->settled());
        rig.player->play(kB);
        rig.player->playAlert(kBell);
        QTRY_COMPARE(rig.player->alertStarted(), std::optional<bool>(true));
        QTRY_VERIFY(rig.player->idle());
        const QStringList calls = rig.server->seen();
        QCOMPARE(calls.count("connect"), 1);
        QCOMPARE(calls.filter("cache").size(), 4);
        QVERIFY(calls.contains("play b"));
        QVERIFY(calls.contains("play bell"));
        for (int sound : {kBell, kA, kB, kC})
            QVERIFY(rig.player->heard(sound));
    }

    // While the server keeps a call waiting, the caller goes on at once; the sounds handed over
    // meanwhile are not queued behind it: the newest of the board's waits, and the alert goes
    // first.
    void whileACallHangsTheNewestSoundWaitsAndTheAlertGoesFirst()
    {
        Rig rig;
        rig.player->load({kBell, kA, kB, kC});
        QTRY_VERIFY(rig.player->settled());
        rig.server->hang();
        QVERIFY2(returnsAtOnce([&] { rig.player->play(kA); }), "a play held its caller while the server kept it");
        QTRY_COMPARE(rig.server->inCall.load(), 1);
        QVERIFY2(returnsAtOnce([&] {
                     rig.player->play(kB);
                     rig.player->playAlert(kBell);
                     rig.player->play(kC);
                 }),
                 "a play held its caller while the server kept a call waiting");
        QCOMPARE(rig.player->alertStarted(), std::nullopt);
        rig.server->release();
        QTRY_VERIFY(rig.player->idle());
        QCOMPARE(rig.server->seen().filter("play"), QStringList({"play a", "play bell", "play c"}));
        QCOMPARE(rig.player->alertStarted(), std::optional<bool>(true));
    }

    // A call the server has kept too long: the sounds are not counted on until it answers.
    void aCallOverdueLeavesEverySoundUnheardUntilItEnds()
    {
        Rig rig;
        rig.player->load({kA, kB});
        QTRY_VERIFY(rig.player->settled());
        rig.server->hang();
        rig.player->play(kA);
        QTRY_COMPARE(rig.server->inCall.load(), 1);
        rig.clock.advance(50ms);
        QVERIFY(rig.player->heard(kB));
        rig.clock.advance(1ms);
        QVERIFY(!rig.player->heard(kB));
        rig.server->release();
        QTRY_VERIFY(rig.player->heard(kB));
    }

    // A sample that cannot be read silences its own sound, and no other.
    void anUnreadableSampleSilencesItsOwnSoundAlone()
    {
        Rig rig;
        rig.server->unreadable = {"b"};
        rig.player->load({kA, kB, kC});
        QTRY_VERIFY(rig.player->settled());
        QVERIFY(rig.player->heard(kA));
        QVERIFY(!rig.player->heard(kB));
        QVERIFY(rig.player->heard(kC));
        rig.player->play(kB);
        rig.player->play(kC);
        QTRY_VERIFY(rig.player->idle());
        rig.player->play(kA);
        QTRY_VERIFY(rig.player->idle());
        const QStringList calls = rig.server->seen();
        // b's turn came with c handed over behind it, or never: either way no call was made for it.
        QCOMPARE(calls.filter("play"), QStringList({"play c", "play a"}));
        QCOMPARE(calls.count("connect"), 1);
        QVERIFY(!calls.contains("disconnect"));
    }

    // No server at all: nothing is heard, an alert says so at once, and the server is not looked
    // for again until a sound is played after the back-off.
    void withNoServerNothingIsHeardAndTheServerIsLookedForAfterTheBackOff()
    {
        Rig rig;
        rig.server->setThere(false);
        rig.player->load({kBell, kA});
        QTRY_VERIFY(rig.player->settled());
        QVERIFY(!rig.player->heard(kBell));
        rig.player->playAlert(kBell);
        QTRY_COMPARE(rig.player->alertStarted(), std::optional<bool>(false));
        rig.player->play(kA);
        QTRY_VERIFY(rig.player->idle());
        QCOMPARE(rig.server->seen().count("connect"), 1);

        rig.server->setThere(true);
        rig.clock.advance(5s);
        QVERIFY(!rig.player->heard(kA));
        rig.player->play(kA);
        QTRY_VERIFY(rig.player->heard(kA));
        QTRY_VERIFY(rig.player->heard(kBell));
        QCOMPARE(rig.server->seen().mid(1), QStringList({"connect", "play a", "cache bell", "cache a"}));
    }

    // The server goes away in the middle: the next sound finds it gone, nothing is heard from
    // then on, and a server back after the back-off is connected to again with every sample.
    void aServerThatGoesAwayIsConnectedToAgainAfterTheBackOff()
    {
        Rig rig;
        rig.player->load({kA, kB});
        QTRY_VERIFY(rig.player->settled());
        rig.server->setThere(false);
        rig.player->play(kA);
        QTRY_VERIFY(!rig.player->heard(kB));
        QTRY_VERIFY(rig.player->idle());
        QVERIFY(rig.server->seen().endsWith("disconnect"));

        rig.server->setThere(true);
        rig.clock.advance(4999ms);
        rig.player->play(kB);
        QTRY_VERIFY(rig.player->idle());
        QCOMPARE(rig.server->seen().count("connect"), 1);
        rig.clock.advance(1ms);
        rig.player->play(kB);
        QTRY_VERIFY(rig.player->heard(kA) && rig.player->heard(kB));
        QCOMPARE(rig.server->seen().count("connect"), 2);
        QCOMPARE(rig.server->seen().mid(rig.server->seen().size() - 4),
                 QStringList({"connect", "play b", "cache a", "cache b"}));
    }

    // The player's end never waits for a server that keeps silent; the output is let go once
    // the call returns.
    void thePlayerDoesNotWaitForACallThatHangs()
    {
        Rig rig;
        rig.server->hang();
        rig.player->play(kA);
        QTRY_COMPARE(rig.server->inCall.load(), 1);
        QVERIFY2(returnsAtOnce([&] { rig.player.reset(); }), "the player's destructor waited for a silent server");
        QVERIFY(!rig.server->outputGone);
        rig.server->release();
        QTRY_VERIFY(rig.server->outputGone);
    }

    void anIdlePlayerLetsItsOutputGoAsItEnds()
    {
        Rig rig;
        rig.player->load({kA});
        QTRY_VERIFY(rig.player->settled());
        rig.player.reset();
        QVERIFY(rig.server->outputGone);
    }
};

QTEST_GUILESS_MAIN(SoundPlayerTest)
#include "SoundPlayerTest.moc"
