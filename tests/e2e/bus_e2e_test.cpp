// Start-up never waits on a session bus: one that takes the connection and never answers,
// or none at all. Each test gives the game its own bus environment, whatever the test runs in.
#include "game_session.h"
#include "silent_server.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

// The game without any bus: no address, no per-user bus, no accessibility bus named.
GameSession withoutABus()
{
    return GameSession("env", {"-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "AT_SPI_BUS_ADDRESS", "-u", "XDG_RUNTIME_DIR",
                               BRINDEL_PATH});
}

// Plays to a failure and back, then leaves with "Salir": the game's exit code.
std::optional<int> playAndLeave(GameSession& session)
{
    const XWindow box = session.failTheFirstStep();
    EXPECT_NE(box, 0u) << session.game().output();
    if (box) {
        session.x().focus(box);
        session.x().key("Return");
        EXPECT_TRUE(XDisplay::waitUntil([&] { return session.indicator() == Indicator::Prompt; }, 10s));
    }
    session.x().click(session.salir());
    return session.game().waitExit(10s);
}

void expectNoSanitizerReport(const std::string& output)
{
    for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer"})
        EXPECT_EQ(output.find(report), std::string::npos) << output;
}

TEST(SessionBus, aBusThatNeverAnswersHoldsTheWindowBackForAMomentOnly)
{
    SilentServer silent;
    const auto started = std::chrono::steady_clock::now();
    // Xvfb's start is counted too; the window itself waits for the bus's check alone.
    GameSession session(BRINDEL_PATH, {}, false,
                        {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silent.path()}, {"AT_SPI_BUS_ADDRESS", ""}});
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::printf("with a silent session bus the window was painted %lld ms after the start\n",
                static_cast<long long>(elapsed.count()));
    EXPECT_LT(elapsed, 5s);
    EXPECT_GE(silent.connections(), 1);
    EXPECT_TRUE(session.x().ping(session.window(), 2s).has_value());
    EXPECT_EQ(playAndLeave(session), std::optional<int>(0));
    expectNoSanitizerReport(session.game().output());
}

TEST(SessionBus, withoutAnyBusTheGamePlaysAndEndsCleanly)
{
    GameSession session = withoutABus();
    EXPECT_EQ(playAndLeave(session), std::optional<int>(0));
    expectNoSanitizerReport(session.game().output());
}

} // namespace
