// The failure's beep: the sound theme's bell through the desktop's sound server, or the
// X bell when there is none.
#include "game_session.h"
#include "sound_server.h"
#include "silent_server.h"
#include "slow_relay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <stdexcept>
#include <thread>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

void closeTheBox(GameSession& session, XWindow box)
{
    session.x().focus(box);
    session.x().key("Return");
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.indicator() == Indicator::Prompt; }, 10s));
}

// Waits until the game has connected to the server and had it keep the bell.
void waitUntilTheBellIsCached(const SoundServer& server)
{
    ASSERT_TRUE(XDisplay::waitUntil(
        [&] {
            return server.pactlOutput({"list", "clients"}).find("application.name = \"Brindel\"") != std::string::npos
                && !server.pactlOutput({"list", "samples", "short"}).empty();
        },
        20s, 200ms))
        << server.pactlOutput({"list", "clients"});
}

// Plays a one-step show and answers it wrong: box is the failure box, elapsed how long after the
// wrong click it was up. meanwhile runs right after the click.
void failAShow(GameSession& session, std::chrono::seconds limit, XWindow& box, std::chrono::milliseconds& elapsed,
               const std::function<void()>& meanwhile = {})
{
    session.x().click(session.jugar());
    const std::vector<Cell> shown = session.watchShow();
    ASSERT_EQ(shown.size(), 1u) << session.lastShowSeen();
    const auto clicked = std::chrono::steady_clock::now();
    session.x().click(session.cellCentre({(shown[0].col + 1) % 4, shown[0].row}));
    if (meanwhile) {
        ASSERT_NO_FATAL_FAILURE(meanwhile());
    }
    box = session.waitForFailureBox(limit);
    elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked);
    ASSERT_NE(box, 0u) << session.game().output();
}

TEST(FailureSound, withoutASoundServerAFailureRingsTheXBell)
{
    GameSession session;
    XDisplay bells(session.display());
    bells.listenForBells();
    const XWindow box = session.failTheFirstStep();
    ASSERT_NE(box, 0u) << session.game().output();
    EXPECT_EQ(bells.bellsHeard(), 1);
    closeTheBox(session, box);
}

// The game reaches the sound server only once its window is up; the first failure must find
// the bell ready all the same, even in a game begun the moment the window showed.
struct FirstFailure {
    const char* name;
    std::chrono::milliseconds idleFirst;  // how long the window sits before "Jugar"
};

class FailureSoundWithAServer : public ::testing::TestWithParam<FirstFailure> {};

TEST_P(FailureSoundWithAServer, aFailurePlaysTheThemesBellInsteadOfTheXBell)
{
    SoundServer server;
    // Every stream the server opens, from here on.
    Process events("pactl", {"subscribe"}, server.clientEnv());
    // The subscription is live once it reports a sink made after it started; until it has,
    // make another now and then, so that the game's stream cannot come before it.
    int sinks = 0;
    ASSERT_TRUE(XDisplay::waitUntil(
        [&] {
            if (events.output().find("'new' on sink #") != std::string::npos)
                return true;
            server.pactl({"load-module", "module-null-sink", "sink_name=subscribed" + std::to_string(++sinks)});
            return false;
        },
        20s, 300ms))
        << events.output();

    GameSession session(BRINDEL_OBSERVED_PATH, {}, false, server.clientEnv());
    const auto shown = std::chrono::steady_clock::now();
    XDisplay bells(session.display());
    bells.listenForBells();
    std::this_thread::sleep_for(GetParam().idleFirst);
    const XWindow box = session.failTheFirstStep();
    ASSERT_NE(box, 0u) << session.game().output();
    std::printf("the failure box was up %lld ms after the window was painted\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown)
                        .count()));

    EXPECT_TRUE(XDisplay::waitUntil(
        [&] { return events.output().find("'new' on sink-input #") != std::string::npos; }, 10s))
        << events.output();
    EXPECT_NE(server.pactlOutput({"list", "clients"}).find("application.name = \"Brindel\""), std::string::npos);
    EXPECT_EQ(bells.bellsHeard(), 0);
    closeTheBox(session, box);
}

INSTANTIATE_TEST_SUITE_P(Games, FailureSoundWithAServer,
                         ::testing::Values(FirstFailure{"begunTheMomentTheWindowShowed", 0ms},
                                           FirstFailure{"begunAfterTheWindowSatAWhile", 3000ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FailureSound, aSoundServerThatHangsOnThePlayCallHoldsTheBoxOnlyForAMoment)
{
    SoundServer server;
    GameSession session(BRINDEL_OBSERVED_PATH, {}, false, server.clientEnv());
    // The game connects and has the bell cached once its window is up; only then does the
    // server stop answering, so the failure's call is made and hangs.
    ASSERT_NO_FATAL_FAILURE(waitUntilTheBellIsCached(server));
    XDisplay bells(session.display());
    bells.listenForBells();
    session.setFastestSpeed();
    server.freeze();
    for (int failure = 1; failure <= 2; ++failure) {
        SCOPED_TRACE("failure " + std::to_string(failure));
        XWindow box = 0;
        std::chrono::milliseconds elapsed{};
        ASSERT_NO_FATAL_FAILURE(failAShow(session, 10s, box, elapsed));
        std::printf("failure %d, the server frozen: the box was up %lld ms after the wrong click\n", failure,
                    static_cast<long long>(elapsed.count()));
        // The first call waits the start limit and no more; the second is not made while the
        // first still hangs. A second is generous for a loaded machine, and far below the
        // server's own half-minute timeout.
        EXPECT_LT(elapsed, 1s);
        // The X bell stands in for the sound that did not start.
        EXPECT_TRUE(XDisplay::waitUntil([&] { return bells.bellsHeard() == failure; }, 3s)) << bells.bellsHeard();
        closeTheBox(session, box);
    }
    session.x().click(session.salir());
    EXPECT_EQ(session.game().waitExit(5s), std::optional<int>(0)) << session.game().output();
}

TEST(FailureSound, aSoundServerThatAnswersThePlayCallLateHoldsTheBoxForTheStartLimitOnly)
{
    // The relay passes bytes alone; memory shared with the server would bypass it.
    SoundServer server({"--disable-shm=yes"});
    SlowRelay relay(server.socketPath());
    GameSession session(BRINDEL_OBSERVED_PATH, {}, false, {{"PULSE_SERVER", "unix:" + relay.path()}});
    ASSERT_NO_FATAL_FAILURE(waitUntilTheBellIsCached(server));
    XDisplay bells(session.display());
    bells.listenForBells();
    session.setFastestSpeed();

    // How long the box comes after the game's play call reached the server, when the server
    // answers it at once and when it answers 200 ms later. What the box itself costs is in
    // both; their difference is how long the bell held the box. The quickest of each kind is
    // kept: a loaded machine only ever adds to it.
    const auto heldFor = [&](std::chrono::milliseconds answerAfter) {
        session.x().click(session.jugar());
        const std::vector<Cell> shown = session.watchShow();
        EXPECT_EQ(shown.size(), 1u) << session.lastShowSeen();
        if (shown.size() != 1)
            return std::chrono::milliseconds::max();
        // Only once the last failure's sound is done with the server, which on a loaded machine
        // may take it into the show: a call still in progress would have this one refused.
        EXPECT_TRUE(XDisplay::waitUntil(
            [&] { return std::chrono::steady_clock::now() - relay.lastTraffic().value_or(SlowRelay::Clock::time_point{}) > 500ms; }, 10s))
            << "the game kept talking to the sound server";
        relay.answerAfter(answerAfter);
        session.x().click(session.cellCentre({(shown[0].col + 1) % 4, shown[0].row}));
        XWindow box = 0;
        XDisplay::waitUntil([&] { return (box = session.waitForFailureBox(0ms)) != 0; }, 10s, 2ms);
        const auto up = std::chrono::steady_clock::now();
        EXPECT_NE(box, 0u) << session.game().output();
        // The box does not wait for the call beyond the start limit, and on a starved machine
        // the starter's thread may make it only after the box is up.
        XDisplay::waitUntil([&] { return relay.requestSeen().has_value(); }, 2s, 5ms);
        const auto request = relay.requestSeen();
        EXPECT_TRUE(request.has_value()) << "the failure made no call to the server";
        if (box)
            closeTheBox(session, box);
        if (!box || !request)
            return std::chrono::milliseconds::max();
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(up - *request);
        std::printf("server answering after %lld ms: the box was up %lld ms after the play call reached it\n",
                    static_cast<long long>(answerAfter.count()), static_cast<long long>(held.count()));
        return held;
    };
    // The first failure is not counted: its box is the first the game builds.
    heldFor(0ms);
    auto atOnce = std::chrono::milliseconds::max(), late = std::chrono::milliseconds::max();
    for (int round = 0; round < 2; ++round) {
        atOnce = std::min(atOnce, heldFor(0ms));
        late = std::min(late, heldFor(200ms));
    }
    ASSERT_FALSE(HasFailure());
    // About the bell's 50 ms start limit, well short of the server's 200 ms. (No lower bound:
    // the limit runs from the game's call, which a starved machine passes on to the server late.)
    EXPECT_LT(late - atOnce, 125ms) << "the box waited for the server's late answer, not for the start limit alone";
    // The sound started before the X bell would have stood in for it.
    EXPECT_EQ(bells.bellsHeard(), 0);
}

TEST(FailureSound, aSoundServerThatNeverAnswersHoldsNeitherTheBoxNorTheWindow)
{
    SilentServer silent;
    GameSession session(BRINDEL_OBSERVED_PATH, {}, false, {{"PULSE_SERVER", "unix:" + silent.path()}});
    XDisplay bells(session.display());
    bells.listenForBells();
    session.setFastestSpeed();
    // Twice: a server that did not answer must not cost the next failure anything either.
    for (int failure = 1; failure <= 2; ++failure) {
        SCOPED_TRACE("failure " + std::to_string(failure));
        XWindow box = 0;
        std::chrono::milliseconds elapsed{};
        // The window answers the window manager while the failure is handled: the second
        // ping comes after the click has reached the game.
        ASSERT_NO_FATAL_FAILURE(failAShow(session, 5s, box, elapsed, [&] {
            for (int ping = 0; ping < 2; ++ping)
                ASSERT_TRUE(session.x().ping(session.window(), 2s).has_value()) << "ping " << ping;
        }));
        std::printf("failure %d: the box was up %lld ms after the wrong click\n", failure,
                    static_cast<long long>(elapsed.count()));
        // Generous for a loaded machine: the server's own timeout is half a minute.
        EXPECT_LT(elapsed, 1s);
        EXPECT_TRUE(session.x().ping(session.window(), 2s).has_value());
        // The X bell stands in for the sound that could not start.
        EXPECT_TRUE(XDisplay::waitUntil([&] { return bells.bellsHeard() == failure; }, 2s)) << bells.bellsHeard();
        closeTheBox(session, box);
    }
    // The game did try the server, which holds a call of the game's for half a minute...
    EXPECT_GE(silent.connections(), 1);
    // ...and the game still ends at once.
    session.x().click(session.salir());
    EXPECT_EQ(session.game().waitExit(5s), std::optional<int>(0)) << session.game().output();
}

} // namespace
