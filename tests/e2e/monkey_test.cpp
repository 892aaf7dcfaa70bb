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
#include <vector>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

// The window goes as the game quits, a moment before the process ends (longer with the
// sanitizers' checks at exit, and on a busy machine); a game that has quit answers no ping.
bool gameOver(GameSession& session)
{
    return !session.game().running() || !session.x().exists(session.window());
}

const char* indicatorName(Indicator indicator)
{
    switch (indicator) {
    case Indicator::Machine: return "the machine's";
    case Indicator::Player: return "the player's";
    case Indicator::Prompt: return "the prompt";
    case Indicator::Unknown: break;
    }
    return "unknown";
}

struct Figures {
    long events = 0;         // fake presses, releases, moves and keys sent
    int jugarPresses = 0;
    int showsSeen = 0;
    int longestShow = 0;     // the deepest level reached: steps in the longest show watched
    int failureBoxes = 0;
    int pings = 0;
    std::chrono::microseconds slowestPing{0};
    int gamesEndedByInput = 0;  // the random input took a way out ("Salir")
};

class Monkey {
public:
    explicit Monkey(std::uint32_t seed) : random(seed) {}

    // Plays the game until `end`, or until the input ends it.
    void play(GameSession& session, std::chrono::steady_clock::time_point end)
    {
        s_ = &session;
        actions_.clear();
        auto nextPing = std::chrono::steady_clock::now();
        // Stopped as the window goes, so the last actions are the ones that came before the end.
        while (std::chrono::steady_clock::now() < end && !::testing::Test::HasFatalFailure() && !gameOver(*s_)) {
            if (std::chrono::steady_clock::now() >= nextPing) {
                checkAlive();
                nextPing = std::chrono::steady_clock::now() + 2s;
            }
            step();
        }
    }

    // What the monkey did last, oldest first.
    std::string lastActions() const
    {
        std::string text;
        for (std::size_t i = actions_.size() > 20 ? actions_.size() - 20 : 0; i < actions_.size(); ++i)
            text += "\n  " + actions_[i];
        return text;
    }

    // The last action whose description ends with `what`, and how many came after it; empty
    // if none did.
    std::string lastActionEndingWith(const std::string& what) const
    {
        for (std::size_t i = actions_.size(); i-- > 0;) {
            const std::string& action = actions_[i];
            if (action.size() >= what.size() && action.compare(action.size() - what.size(), what.size(), what) == 0)
                return action + ", " + std::to_string(actions_.size() - 1 - i) + " actions before the end";
        }
        return {};
    }

    void checkAlive()
    {
        // A window that keeps a ping waiting for a second is stalled, or starved: what each of
        // its threads is doing then says which, so it goes into the test's output.
        const auto answer = s_->x().ping(s_->window(), 5s, 1s, [&] {
            if (gameOver(*s_))
                return;
            std::printf("monkey: a ping unanswered after 1 s; the game's threads (load %s):\n%s\n", loadAverage().c_str(),
                        threadStacks(s_->game().pid()).c_str());
            std::fflush(stdout);
        });
        // A game that has quit answers no ping; how it ended is judged by the caller.
        if (!answer.has_value() && gameOver(*s_))
            return;
        ASSERT_TRUE(answer.has_value()) << "the window stopped answering pings\n" << s_->game().output();
        ++figures.pings;
        figures.slowestPing = std::max(figures.slowestPing, *answer);
        ASSERT_TRUE(s_->game().running()) << s_->game().output();
    }

    Figures figures;

private:
    GameSession* s_ = nullptr;
    void did(std::string action)
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun_);
        // All of a game's actions are kept: an input that quits the game may have waited a long
        // show, and many actions, to be taken.
        actions_.push_back(std::to_string(ms.count()) + " ms " + std::move(action));
    }

    int chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    QPoint anywhere()
    {
        // On the board mostly, but also around and outside the window.
        const QRect around = s_->client().adjusted(-60, -60, 60, 60);
        return {around.left() + chance(around.width()), around.top() + chance(around.height())};
    }
    void pause(int maxMs) { std::this_thread::sleep_for(std::chrono::milliseconds(chance(maxMs + 1))); }

    void step()
    {
        if (const XWindow box = s_->x().waitForWindow("Brindel", 0ms)) {
            answerBox(box);
            return;
        }
        if (s_->indicator() == Indicator::Machine && chance(3) > 0) {
            watchShow();
            return;
        }
        switch (chance(12)) {
        case 0: case 1: case 2: click(anywhere(), 1 + chance(3)); break;
        case 3: drag(); break;
        case 4: jugar(); break;
        case 5: speed(); break;
        case 6: minimiseAndRestore(); break;
        case 7: key(chance(2) ? "Return" : "Escape"); break;
        default: pause(300); break;
        }
    }

    void click(QPoint at, int button)
    {
        const QPoint client = at - s_->client().topLeft();
        did("button " + std::to_string(button) + " clicked at " + std::to_string(client.x()) + ","
            + std::to_string(client.y()) + " of the window");
        s_->x().click(at, button);
        figures.events += 3;
    }

    void key(const std::string& name)
    {
        did(name);
        s_->x().key(name);
        ++figures.events;
    }

    void drag()
    {
        s_->x().move(s_->cellCentre({chance(4), chance(4)}).x(), s_->cellCentre({chance(4), chance(4)}).y());
        const int button = 1 + chance(3);
        s_->x().press(button);
        pause(200);
        const QPoint to = anywhere();
        did("a drag from a cell to " + std::to_string(to.x() - s_->client().left()) + ","
            + std::to_string(to.y() - s_->client().top()) + " of the window");
        s_->x().move(to.x(), to.y());
        s_->x().release(button);
        figures.events += 4;
    }

    void jugar()
    {
        click(s_->jugar(), 1);
        ++figures.jugarPresses;
    }

    void speed()
    {
        const QPoint slider = s_->client().topLeft() + QPoint(202 + chance(125), 8);
        click(slider, 1);
    }

    void minimiseAndRestore()
    {
        did("minimise and restore");
        s_->x().setMapped(s_->window(), false);
        pause(400);
        s_->x().setMapped(s_->window(), true);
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
                click(s_->cellCentre({chance(4), chance(4)}), 1);
        }
        if (chance(4) == 0) {
            did("the box's close box");
            s_->x().requestClose(box);
        } else {
            s_->x().focus(box);
            const char* name = chance(2) ? "Return" : "Escape";
            did(std::string(name) + " to the box");
            s_->x().key(name);
        }
        ++figures.events;
        s_->x().waitUntil([&] { return !s_->x().exists(box) || !s_->x().isMapped(box); }, 10s);
    }

    // Watches a show with input thrown in, then either repeats it right or plays at random.
    void watchShow()
    {
        ++figures.showsSeen;
        std::vector<Cell> shown;
        Cell last;
        // Seen the board held: the indicator turns to the machine's a moment before.
        bool held = false;
        bool jugarPressed = false;
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        for (;;) {
            if (!s_->game().running())
                return;
            // The watch can begin as a show ends (the indicator is read first, and a slow build
            // on a busy machine lets the show finish meanwhile): its clicks then land in the
            // player's turn, and a wrong one brings the box, which the watch must not wait out.
            if (s_->x().waitForWindow("Brindel", 0ms))
                return;
            if (std::chrono::steady_clock::now() >= deadline) {
                const std::optional<bool> takes = s_->boardTakesInput();
                ADD_FAILURE() << "a show did not end within 120 s: board "
                              << (!takes ? "unknown" : *takes ? "taking input" : "held") << ", seen held: " << held
                              << ", indicator " << indicatorName(s_->indicator()) << ", steps seen "
                              << shown.size() << "; the last actions:" << lastActions();
                return;
            }
            const Cell lit = s_->litCell();
            if (lit.col >= 0 && lit != last)
                shown.push_back(lit);
            last = lit;
            // The show is over when the board takes input again, and not when the indicator
            // turns: that comes first, and a "Jugar" waiting to be dispatched runs between.
            if (held && s_->boardTakesInput().value_or(false))
                break;
            held = held || s_->boardTakesInput() == false;
            if (!held && s_->indicator() == Indicator::Prompt)
                return; // a turn that showed nothing: the first click after a failure
            if (!held && s_->indicator() == Indicator::Player)
                return; // the show ended before the watch began
            switch (chance(40)) {
            case 0: click(s_->cellCentre({chance(4), chance(4)}), 1 + chance(3)); break;
            // Once a watch: each "Jugar" held through a show starts another show as it ends, so
            // presses as frequent as the shows (a slow speed, a slow build) would hold the board
            // for good, and the watch would never see it take input.
            case 1:
                if (!jugarPressed && chance(4) == 0) {
                    jugar();
                    jugarPressed = true;
                }
                break;
            case 2: speed(); break;
            case 3: ++figures.pings; checkAlive(); break;
            default: std::this_thread::sleep_for(15ms); break;
            }
        }
        figures.longestShow = std::max(figures.longestShow, static_cast<int>(shown.size()));
        if (chance(5) > 0) {
            for (const Cell& cell : shown)
                click(s_->cellCentre(cell), 1 + chance(3));
        }
    }

    std::vector<std::string> actions_;
    const std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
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

// The way out the observed game says it took, or "" if it said none.
std::string wayOutTaken(const std::string& output)
{
    const std::string said = "observed: the way out: ";
    const auto at = output.find(said);
    if (at == std::string::npos)
        return {};
    const auto begin = at + said.size();
    return output.substr(begin, output.find('\n', begin) - begin);
}

// A game quit under the input. Its way out is "Salir", and the observed game says when that is
// taken: one that quit without saying so quit by itself. A click on "Salir" during a show waits
// for the show to end, so the click that took it may be many actions back; it is found by where
// it landed. Returns the game's exit code.
std::optional<int> judgeAnEndByInput(GameSession& session, const Monkey& monkey, std::uint32_t game)
{
    // A process that is still ending a second after its window went is doing something worth
    // seeing: what its threads do then is shown.
    const auto windowGone = std::chrono::steady_clock::now();
    std::optional<int> code = session.game().waitExit(1s);
    if (!code) {
        std::printf("monkey: game %u still ending 1 s after its window went; its threads:\n%s\n", game,
                    threadStacks(session.game().pid()).c_str());
        code = session.game().waitExit(60s);
    }
    const auto ending
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - windowGone);
    const std::string way = wayOutTaken(session.game().output());
    std::string sent;
    if (const auto clicked = way.find("clicked at "); clicked != std::string::npos)
        sent = monkey.lastActionEndingWith("button 1 " + way.substr(clicked));
    std::printf("monkey: game %u ended by its input, exit code %d, %lld ms after its window went; the way out: "
                "%s%s; the last actions:%s\nthe game said:\n%s\n",
                game, code.value_or(-1), static_cast<long long>(ending.count()),
                way.empty() ? "none taken" : way.c_str(), sent.empty() ? "" : (", by the action " + sent).c_str(),
                monkey.lastActions().c_str(), session.game().output().c_str());
    EXPECT_FALSE(way.empty()) << "game " << game << " quit with no way out taken";
    return code;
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

    // Each game the input ends by itself is followed by a new one, seeded on from the first.
    const auto end = std::chrono::steady_clock::now() + length;
    Monkey monkey(seed);
    for (std::uint32_t game = 0;; ++game) {
        GameSession session(BRINDEL_OBSERVED_PATH, {"--seed", std::to_string(seed + game)});
        session.setFastestSpeed();
        monkey.play(session, end);
        if (HasFatalFailure())
            return;
        std::optional<int> code;
        std::string peak;
        if (!gameOver(session)) {
            peak = peakMemory(session.game().pid());
            // The way out: "Salir". The last input may still bring up a failure box, which
            // holds the click off, and a show may run first (81 s at most), so close boxes and
            // try again.
            for (int attempt = 0; attempt < 30 && !code; ++attempt) {
                if (const XWindow box = session.x().waitForWindow("Brindel", 0ms)) {
                    session.x().focus(box);
                    session.x().key("Escape");
                    XDisplay::waitUntil([&] { return !session.x().isMapped(box); }, 10s);
                }
                session.x().click(session.salir());
                code = session.game().waitExit(10s);
            }
            ASSERT_TRUE(code.has_value()) << "the game did not end after Salir";
        } else {
            ++monkey.figures.gamesEndedByInput;
            code = judgeAnEndByInput(session, monkey, game);
        }
        const std::string output = session.game().output();
        EXPECT_EQ(code, std::optional<int>(0)) << output;
        for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer", "broken invariant"})
            EXPECT_EQ(output.find(report), std::string::npos) << output;
        if (std::chrono::steady_clock::now() >= end || HasFailure()) {
            const auto& f = monkey.figures;
            std::printf("monkey figures: %ld input events, %d presses of Jugar, %d shows watched, longest show %d "
                        "steps, %d failure boxes, %d pings (slowest %lld us), %d games ended by the input, last "
                        "game's peak memory %s\n",
                        f.events, f.jugarPresses, f.showsSeen, f.longestShow, f.failureBoxes, f.pings,
                        static_cast<long long>(f.slowestPing.count()), f.gamesEndedByInput,
                        peak.empty() ? "not read" : peak.c_str());
            return;
        }
    }
}

} // namespace
