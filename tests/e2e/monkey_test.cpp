// A seeded stream of random real X input against the real game, for minutes on end.
// BRINDEL_MONKEY_SEED replays a run's choices: the same input is drawn, and the game (the
// observed build, given the seed too) makes the same sequences. Where that input lands against
// the game's own pauses is still a matter of the machine's timing. BRINDEL_MONKEY_SECONDS sets
// its length (default 180).
#include "game_session.h"


#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <random>
#include <thread>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

// Every thread's stack of a running process, as gdb reads it; the process stops meanwhile.
std::string threadStacks(int pid)
{
    try {
        Process gdb("gdb", {"-nx", "-batch", "-iex", "set debuginfod enabled off", "-p", std::to_string(pid), "-ex",
                            "thread apply all bt"});
        if (!gdb.waitExit(120s))
            gdb.terminate();
        return gdb.output();
    } catch (const std::exception& e) {
        return std::string("no stacks: ") + e.what();
    }
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    return line;
}

struct Figures {
    long events = 0;         // fake presses, releases, moves and keys sent
    int jugarPresses = 0;
    int showsSeen = 0;
    int longestShow = 0;     // the deepest level reached: steps in the longest show watched
    int failureBoxes = 0;
    int pings = 0;
    std::chrono::microseconds slowestPing{0};
};

class Monkey {
public:
    Monkey(GameSession& session, std::uint32_t seed) : s(session), random(seed) {}

    void run(std::chrono::seconds length)
    {
        const auto end = std::chrono::steady_clock::now() + length;
        auto nextPing = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end && !::testing::Test::HasFatalFailure()) {
            if (std::chrono::steady_clock::now() >= nextPing) {
                checkAlive();
                nextPing = std::chrono::steady_clock::now() + 2s;
            }
            step();
        }
    }

    void checkAlive()
    {
        // A window that keeps a ping waiting for a second is stalled, or starved: what each of
        // its threads is doing then says which, so it goes into the test's output.
        const auto answer = s.x().ping(s.window(), 5s, 1s, [&] {
            std::printf("monkey: a ping unanswered after 1 s; the game's threads (load %s):\n%s\n", loadAverage().c_str(),
                        threadStacks(s.game().pid()).c_str());
            std::fflush(stdout);
        });
        ASSERT_TRUE(answer.has_value()) << "the window stopped answering pings\n" << s.game().output();
        ++figures.pings;
        figures.slowestPing = std::max(figures.slowestPing, *answer);
        ASSERT_TRUE(s.game().running()) << s.game().output();
    }

    Figures figures;

private:
    int chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    QPoint anywhere()
    {
        // On the board mostly, but also around and outside the window.
        const QRect around = s.client().adjusted(-60, -60, 60, 60);
        return {around.left() + chance(around.width()), around.top() + chance(around.height())};
    }
    void pause(int maxMs) { std::this_thread::sleep_for(std::chrono::milliseconds(chance(maxMs + 1))); }

    void step()
    {
        if (const XWindow box = s.x().waitForWindow("Brindel", 0ms)) {
            answerBox(box);
            return;
        }
        if (s.indicator() == Indicator::Machine && chance(3) > 0) {
            watchShow();
            return;
        }
        switch (chance(12)) {
        case 0: case 1: case 2: click(anywhere(), 1 + chance(3)); break;
        case 3: drag(); break;
        case 4: jugar(); break;
        case 5: speed(); break;
        case 6: minimiseAndRestore(); break;
        case 7: s.x().key(chance(2) ? "Return" : "Escape"); ++figures.events; break;
        default: pause(300); break;
        }
    }

    void click(QPoint at, int button)
    {
        s.x().click(at, button);
        figures.events += 3;
    }

    void drag()
    {
        s.x().move(s.cellCentre({chance(4), chance(4)}).x(), s.cellCentre({chance(4), chance(4)}).y());
        const int button = 1 + chance(3);
        s.x().press(button);
        pause(200);
        const QPoint to = anywhere();
        s.x().move(to.x(), to.y());
        s.x().release(button);
        figures.events += 4;
    }

    void jugar()
    {
        click(s.jugar(), 1);
        ++figures.jugarPresses;
    }

    void speed()
    {
        const QPoint slider = s.client().topLeft() + QPoint(202 + chance(125), 8);
        click(slider, 1);
    }

    void minimiseAndRestore()
    {
        s.x().setMapped(s.window(), false);
        pause(400);
        s.x().setMapped(s.window(), true);
        figures.events += 2;
    }

    void answerBox(XWindow box)
    {
        ++figures.failureBoxes;
        // Input meant for the game while the box is up goes nowhere.
        for (int i = chance(3); i > 0; --i) {
            if (chance(2))
                jugar();
            else
                click(s.cellCentre({chance(4), chance(4)}), 1);
        }
        if (chance(4) == 0)
            s.x().requestClose(box);
        else {
            s.x().focus(box);
            s.x().key(chance(2) ? "Return" : "Escape");
        }
        ++figures.events;
        s.x().waitUntil([&] { return !s.x().exists(box) || !s.x().isMapped(box); }, 10s);
    }

    // Watches a show with input thrown in, then either repeats it right or plays at random.
    void watchShow()
    {
        ++figures.showsSeen;
        std::vector<Cell> shown;
        Cell last;
        // Seen the board held: the indicator turns to the machine's a moment before.
        bool held = false;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        for (;;) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "a show did not end within 120 s";
                return;
            }
            const Cell lit = s.litCell();
            if (lit.col >= 0 && lit != last)
                shown.push_back(lit);
            last = lit;
            // The show is over when the board takes input again, and not when the indicator
            // turns: that comes first, and a "Jugar" waiting to be dispatched runs between.
            if (held && s.boardTakesInput().value_or(false))
                break;
            held = held || s.boardTakesInput() == false;
            if (!held && s.indicator() == Indicator::Prompt)
                return; // a turn that showed nothing: the first click after a failure
            switch (chance(40)) {
            case 0: click(s.cellCentre({chance(4), chance(4)}), 1 + chance(3)); break;
            case 1: if (chance(4) == 0) jugar(); break;
            case 2: speed(); break;
            case 3: ++figures.pings; checkAlive(); break;
            default: std::this_thread::sleep_for(15ms); break;
            }
        }
        figures.longestShow = std::max(figures.longestShow, static_cast<int>(shown.size()));
        if (chance(5) > 0) {
            for (const Cell& cell : shown)
                click(s.cellCentre(cell), 1 + chance(3));
        }
    }

    GameSession& s;
    std::mt19937 random;
};

// The game's peak resident memory so far, from the kernel's own count.
std::string peakMemory(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return line.substr(line.find_first_not_of(" \t", 6));
    }
    return "unknown";
}

std::uint32_t seedFromEnvironment()
{
    if (const char* text = std::getenv("BRINDEL_MONKEY_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

TEST(Monkey, randomInputForMinutesNeverCrashesHangsOrBreaksTheGame)
{
    const std::uint32_t seed = seedFromEnvironment();
    const char* seconds = std::getenv("BRINDEL_MONKEY_SECONDS");
    const std::chrono::seconds length(seconds ? std::atoi(seconds) : 180);
    std::printf("monkey seed %u, %lld s (replay with BRINDEL_MONKEY_SEED=%u)\n", seed,
                static_cast<long long>(length.count()), seed);
    std::fflush(stdout);

    GameSession session(BRINDEL_OBSERVED_PATH, {"--seed", std::to_string(seed)});
    session.setFastestSpeed();
    Monkey monkey(session, seed);
    monkey.run(length);
    if (HasFatalFailure())
        return;

    const std::string peak = peakMemory(session.game().pid());
    // The way out: "Salir". The last input may still bring up a failure box, which holds the
    // click off, and a show may run first (81 s at most), so close boxes and try again.
    std::optional<int> code;
    for (int attempt = 0; attempt < 30 && !code; ++attempt) {
        if (const XWindow box = session.x().waitForWindow("Brindel", 0ms)) {
            session.x().focus(box);
            session.x().key("Escape");
            XDisplay::waitUntil([&] { return !session.x().isMapped(box); }, 10s);
        }
        session.x().click(session.salir());
        code = session.game().waitExit(10s);
    }
    const auto& f = monkey.figures;
    std::printf("monkey figures: %ld input events, %d presses of Jugar, %d shows watched, longest show %d steps, "
                "%d failure boxes, %d pings (slowest %lld us), game's peak memory %s\n",
                f.events, f.jugarPresses, f.showsSeen, f.longestShow, f.failureBoxes, f.pings,
                static_cast<long long>(f.slowestPing.count()), peak.c_str());
    ASSERT_TRUE(code.has_value()) << "the game did not end after Salir";
    EXPECT_EQ(*code, 0) << session.game().output();
    const std::string output = session.game().output();
    for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer", "broken invariant"})
        EXPECT_EQ(output.find(report), std::string::npos) << output;
}

} // namespace
