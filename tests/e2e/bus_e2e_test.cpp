// Start-up never waits on a session bus: one that takes the connection and never answers,
// or none at all. Each test gives the game its own bus environment, whatever the test runs in.
#include "game_session.h"
#include "silent_server.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

// The game without any bus: no address, no per-user bus, no accessibility bus named.
GameSession withoutABus()
{
    return GameSession("env", {"-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "AT_SPI_BUS_ADDRESS", "-u", "XDG_RUNTIME_DIR",
                               BRINDEL_OBSERVED_PATH});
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

// How long ago the process started, by the kernel's own count (in steps of its clock tick).
std::chrono::milliseconds age(int pid)
{
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // After the command name, which is in parentheses and may hold anything: the state is
    // field 3, the start time field 22.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    const double startedAt = std::stod(field) / double(sysconf(_SC_CLK_TCK));
    return std::chrono::milliseconds(static_cast<long long>((uptime - startedAt) * 1000));
}

void expectNoSanitizerReport(const std::string& output)
{
    for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer"})
        EXPECT_EQ(output.find(report), std::string::npos) << output;
}

TEST(SessionBus, aBusThatNeverAnswersHoldsTheWindowBackForAMomentOnly)
{
    SilentServer silent;
    GameSession session(BRINDEL_OBSERVED_PATH, {}, false,
                        {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silent.path()}, {"AT_SPI_BUS_ADDRESS", ""}});
    const std::chrono::milliseconds elapsed = age(session.game().pid());
    std::printf("with a silent session bus the window was painted %lld ms after the game started\n",
                static_cast<long long>(elapsed.count()));
    // A bus that is waited on costs libdbus's 25 s reply limit, once or more. A start without
    // one takes under 1.3 s in the Debug build, but 6.3 s was seen in the sanitizer build
    // beside two CPU hogs and two other builds: the bound sits between the two.
    EXPECT_LT(elapsed, 15s);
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

// A session bus of the test's own, in a fresh folder, for the test's life.
class PrivateBus {
public:
    PrivateBus()
    {
        std::string folder = "/tmp/brindel-bus-XXXXXX";
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("cannot make a folder for the bus");
        m_folder = folder;
        m_daemon = std::make_unique<Process>(
            "dbus-daemon", std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--print-address",
                                                    "--address=unix:path=" + m_folder + "/bus"});
        if (!XDisplay::waitUntil([this] { return m_daemon->output().find("unix:path=") != std::string::npos; }, 20s))
            throw std::runtime_error("the bus did not start:\n" + m_daemon->output());
    }
    ~PrivateBus()
    {
        m_daemon->terminate();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string address() const { return "unix:path=" + m_folder + "/bus"; }
    std::string folder() const { return m_folder; }

private:
    std::string m_folder;
    std::unique_ptr<Process> m_daemon;
};

// The names of the applications a screen reader finds on the accessibility bus.
std::string applicationsOn(const std::string& accessibilityBus, const std::string& sessionBus)
{
    Process reader("/usr/bin/python3",
                   {"-c", "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi\n"
                          "d = Atspi.get_desktop(0)\n"
                          "print([d.get_child_at_index(i).get_name() for i in range(d.get_child_count())])"},
                   {{"AT_SPI_BUS_ADDRESS", accessibilityBus}, {"DBUS_SESSION_BUS_ADDRESS", sessionBus}});
    reader.waitExit(10s);
    return reader.output();
}

TEST(SessionBus, withASilentSessionBusAScreenReaderStillFindsTheGameOnTheDesktopsAccessibilityBus)
{
    SilentServer silent;
    // The desktop's own session bus, which the game is not told of, and its accessibility bus,
    // published on the display's root window before the game starts.
    PrivateBus desktop;
    GameSession session("sh",
                        {"-c",
                         "DBUS_SESSION_BUS_ADDRESS=\"$1\" /usr/libexec/at-spi-bus-launcher --launch-immediately &\n"
                         "until xprop -root AT_SPI_BUS | grep -q ' = '; do sleep 0.05; done\n"
                         "exec \"$0\"",
                         BRINDEL_OBSERVED_PATH, desktop.address()},
                        false,
                        {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silent.path()},
                         {"AT_SPI_BUS_ADDRESS", ""},
                         {"XDG_RUNTIME_DIR", desktop.folder()}});
    std::string published = session.x().text(session.x().root(), "AT_SPI_BUS");
    ASSERT_FALSE(published.empty());
    std::string found;
    EXPECT_TRUE(XDisplay::waitUntil(
        [&] {
            found = applicationsOn(published, desktop.address());
            return found.find("'Brindel'") != std::string::npos;
        },
        20s, 200ms))
        << found << session.game().output();
    EXPECT_EQ(playAndLeave(session), std::optional<int>(0));
    expectNoSanitizerReport(session.game().output());
}

} // namespace
