// Child processes and the private Xvfb: exit codes, captured output, environment, start-up.
#include "process.h"
#include "x_display.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>

using namespace std::chrono_literals;
using brindel::e2e::Process;
using brindel::e2e::XDisplay;
using brindel::e2e::XvfbServer;

namespace {

// Process can be neither copied nor moved. Returning it this way works because the object is built
// directly in the caller's variable.
Process shell(const std::string& script, const std::map<std::string, std::string>& env = {})
{
    return Process("/bin/sh", {"-c", script}, env);
}

struct ExitCase {
    const char* script;
    int expected;
};

class ProcessExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProcessExit, ReportsTheExitCodeOrTheSignal)
{
    Process process = shell(GetParam().script);
    EXPECT_EQ(process.waitExit(30s), GetParam().expected);
    EXPECT_FALSE(process.running());
}

// $$ is the shell's own pid, so the last two scripts die by a signal and take reap's other branch:
// 128 + 15 gives 143 and 128 + 9 gives 137.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessExit,
                         ::testing::Values(ExitCase{"exit 0", 0}, ExitCase{"exit 3", 3},
                                           ExitCase{"kill -TERM $$", 128 + 15},
                                           ExitCase{"kill -KILL $$", 128 + 9}));

TEST(Process, CapturesStdoutAndStderrInOrder)
{
    Process process = shell("echo to-out; echo to-err >&2; echo again");
    ASSERT_EQ(process.waitExit(30s), 0);
    EXPECT_EQ(process.output(), "to-out\nto-err\nagain\n");
}

TEST(Process, PassesItsOwnEnvironmentOverlaidWithTheExtraOne)
{
    // Both variables must be set before the child is started, since the constructor reads the
    // environment at that moment. The second one is also in the overlay, which has to win.
    setenv("BRINDEL_E2E_INHERITED", "from the test", 1);
    setenv("BRINDEL_E2E_REPLACED", "old", 1);
    Process process = shell("printf '%s|%s|%s' \"$BRINDEL_E2E_INHERITED\" \"$BRINDEL_E2E_REPLACED\" \"$BRINDEL_E2E_ADDED\"",
                            {{"BRINDEL_E2E_REPLACED", "new"}, {"BRINDEL_E2E_ADDED", "two  blanks "}});
    ASSERT_EQ(process.waitExit(30s), 0);
    EXPECT_EQ(process.output(), "from the test|new|two  blanks ");
}

TEST(Process, WaitGivesUpOnAProgramThatKeepsRunningAndTerminateEndsIt)
{
    // With exec, sleep takes over the shell's pid, so SIGTERM reaches sleep itself. Without it, a
    // shell that forks would die and could leave sleep running.
    Process process = shell("exec sleep 60");
    EXPECT_EQ(process.waitExit(100ms), std::nullopt);
    EXPECT_TRUE(process.running());
    EXPECT_EQ(process.terminate(), 128 + 15);
    EXPECT_FALSE(process.running());
}

TEST(Process, ThrowsForAProgramThatCannotBeRun)
{
    // The exec fails in the forked child, whose errno comes back through the pipe and is thrown in
    // the test's process.
    EXPECT_THROW(Process("brindel-e2e-no-such-program", {}), std::runtime_error);
}

TEST(XvfbServer, StartsOnAFreeDisplayThatAcceptsConnections)
{
    const auto start = std::chrono::steady_clock::now();
    XvfbServer first;
    const auto started = std::chrono::steady_clock::now() - start;
    std::cout << "[ measure  ] Xvfb start-up: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(started).count() << " ms\n";
    // Started while the first server is still alive, so the two must end up on different display
    // numbers.
    XvfbServer second;

    EXPECT_TRUE(std::regex_match(first.display(), std::regex(":[0-9]+"))) << first.display();
    EXPECT_NE(first.display(), second.display());
    EXPECT_NO_THROW(XDisplay{first.display()});
    EXPECT_NO_THROW(XDisplay{second.display()});
    EXPECT_TRUE(first.process().running());
}

TEST(XvfbServer, ItsDeathFailsTheDriverCallsButNotTheTestRun)
{
    XvfbServer server;
    XDisplay x(server.display());
    // Returns after the server's exit has been collected, so the grabs below start with the server
    // already gone.
    server.process().terminate();
    // Xlib notices on the first request that touches the dead connection; calls after that throw.
    const bool reported = XDisplay::waitUntil(
        [&] {
            try {
                x.grab(QRect(0, 0, 1, 1));
                return false;
            } catch (const std::runtime_error&) {
                // Only std::runtime_error counts as the expected report; another exception type
                // would escape the lambda.
                return true;
            }
        },
        10s);
    EXPECT_TRUE(reported);
}

} // namespace
