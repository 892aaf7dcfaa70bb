/*
 * Plays a game by real clicks on the display and turns the times of the drawings seen there into
 * errors against the expected pacing. `waitFor` supplies those times: it ties a burst of drawing
 * in one region to a check of what the screen shows. `playGame` goes through the rounds with it,
 * watching a show, repeating the cells it read and carrying the last click's times into the next
 * round. Lightings are collected on the way and matched with sounds once the game has been
 * stopped.
 */
#include "game_bench.h"

#include "game_session.h"
#include "process_stats.h"
#include "screen_watch.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace brindel::bench {

namespace {

using e2e::Cell;
using e2e::Indicator;

// The window's layout, in client pixels.
const QRect kBoard(18, 42, 320, 320);
const QRect kStatusBar(0, 378, 359, 25);
const QPoint kSpeedFastEnd(324, 8);

// Signed: negative when `to` comes before `from`, so an error below zero means the game was early.
double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Any position other than 1 or 2 gets the 700 ms of the fastest speed.
int stepPause(int speedPosition)
{
    return speedPosition == 1 ? 2000 : speedPosition == 2 ? 1200 : 700;
}

// When the screen first shows what `looks` checks, drawn into `region` no earlier than `after`.
Clock::time_point waitFor(ScreenWatch& watch, const QRect& region, const std::function<bool()>& looks,
                          const char* what, Clock::time_point after = {})
{
    // One deadline for the whole wait, so bursts that don't match cannot prolong it.
    const Clock::time_point deadline = Clock::now() + 30s;
    for (;;) {
        const auto burst = watch.nextBurst(deadline);
        if (!burst)
            throw std::runtime_error(std::string("the screen never showed ") + what);
        const auto drawn = burst->firstIn(region);
        // `looks` runs last, on the screen as it is now, while the time returned is that of the
        // burst's first drawing in `region`. The default `after` is the clock's epoch, which lets
        // any burst through.
        if (drawn && burst->first >= after && looks())
            return *drawn;
    }
}

} // namespace

GameFigures playGame(const GamePlan& plan)
{
    GameFigures figures;
    // Declared before the session because the game's environment comes from it, and so destroyed
    // after the session.
    std::optional<ListenedBoard> listened;
    if (plan.cellSounds)
        listened.emplace();
    // The shipped program, not the tests' build.
    e2e::GameSession session(BRINDEL_PATH, plan.cellSounds ? std::vector<std::string>{"--sonido"} : std::vector<std::string>{},
                             false, listened ? listened->gameEnv() : std::map<std::string, std::string>{});
    if (listened)
        listened->waitUntilCached();
    ScreenWatch watch(session.display());
    watch.watch(session.window());
    e2e::XDisplay& x = session.x();
    const QRect client = session.client();
    const QRect board = kBoard;
    const QRect statusBar = kStatusBar;
    const int pauseMs = stepPause(plan.speedPosition);

    // One click per position above the first: none for 1, two for 3.
    for (int click = 1; click < plan.speedPosition; ++click) {
        x.click(client.topLeft() + kSpeedFastEnd);
        std::this_thread::sleep_for(100ms);
    }
    // Lets the drawings of the speed clicks arrive and then drops them, so that the waits below
    // start from what follows the click on `jugar`.
    std::this_thread::sleep_for(200ms);
    watch.clear();
    x.click(session.jugar());

    Clock::time_point lastLit{};
    Clock::time_point cleared{};
    std::vector<Lighting> shows, answers;
    std::size_t lastShowFrom = 0;
    std::vector<Cell> sequence;
    for (int round = 1; round <= plan.rounds; ++round) {
        const Clock::time_point machine = waitFor(
            watch, statusBar, [&] { return session.indicator() == Indicator::Machine; }, "the machine's indicator");
        // Both times come from the round before, so the first round has none. Lit at 0, cleared at
        // 1004 and the indicator at 2010 ms give errors of 4 and 6.
        if (round > 1) {
            figures.afterRepetitionErrorMs.push_back(msBetween(lastLit, cleared) - 1000);
            figures.afterRepetitionErrorMs.push_back(msBetween(cleared, machine) - 1000);
        }
        sequence.clear();
        Clock::time_point previous{};
        for (int step = 0; step < round; ++step) {
            Cell lit;
            const Clock::time_point shown = waitFor(
                watch, board, [&] { lit = session.litCell(); return lit.col >= 0; }, "a step lit");
            sequence.push_back(lit);
            // Overwritten in each round, so it ends as the index of the last show's first step: 3
            // after three rounds, whose shows add 1, 2 and 3 lightings.
            if (step == 0)
                lastShowFrom = shows.size();
            shows.push_back({shown, lit});
            if (step == 0)
                figures.leadErrorMs.push_back(msBetween(machine, shown) - 1000);
            else
                figures.stepErrorMs.push_back(msBetween(previous, shown) - pauseMs);
            previous = shown;
            // A show's last step is left out, as no next step ends its pause. At 700 ms the sample
            // runs from 100 to 600 ms after the lighting.
            if (plan.measurePauses && step + 1 < round) {
                // The middle of the pause, clear of the repaints at both ends.
                std::this_thread::sleep_until(shown + 100ms);
                const CpuUse before = cpuUse(session.game().pid());
                const Clock::time_point from = Clock::now();
                std::this_thread::sleep_until(shown + std::chrono::milliseconds(pauseMs - 100));
                const CpuUse used = cpuUse(session.game().pid()) - before;
                // The time really slept, so a late wake-up doesn't distort the CPU figure: 5 ms
                // used in 0.5 s is 10 ms per second. Ticks and context switches stay plain counts
                // for the span.
                const double seconds = std::chrono::duration<double>(Clock::now() - from).count();
                figures.pauseCpuMs.push_back(std::chrono::duration<double, std::milli>(used.onCpu).count() / seconds);
                figures.pauseTicks.push_back(double(used.ticks));
                figures.pauseContextSwitches.push_back(double(used.contextSwitches));
            }
        }
        waitFor(
            watch, statusBar, [&] { return session.indicator() == Indicator::Player; }, "the player's indicator");
        // The indicator turns just before the board is enabled, and a click in that gap is
        // dropped as one made during the show (one bench run in twenty met it). A player's
        // reaction takes longer than this.
        std::this_thread::sleep_for(200ms);

        for (const Cell& cell : sequence) {
            x.move(session.cellCentre(cell).x(), session.cellCentre(cell).y());
            x.press();
            // Read before the release is sent, so the figure includes the sending, and a burst
            // begun by the move or the press is too early to count.
            const Clock::time_point released = Clock::now();
            x.release();
            lastLit = waitFor(
                watch, board, [&] { return session.litCell() == cell; }, "the clicked cell lit", released);
            figures.clickToScreenMs.push_back(msBetween(released, lastLit));
            answers.push_back({lastLit, cell});
            // Heard answers are paced as a quick player's, so that each sound stands alone.
            std::this_thread::sleep_for(plan.cellSounds ? 250ms : 30ms);
        }
        // Rounds start at 1, so a `peakAfterRound` of 0 matches none. The process must still be
        // running to be read.
        if (round == plan.peakAfterRound)
            figures.peakKb = peakResidentKb(session.game().pid());
        // Skipped after the last round, which has no following show to time.
        if (round < plan.rounds)
            cleared = waitFor(
                watch, board, [&] { return session.litCell().col < 0; }, "the last click's cell cleared", lastLit);
    }
    session.game().terminate();
    if (listened) {
        figures.soundServer = listened->serverName();
        figures.showOnsets = listened->onsets(shows);
        figures.answerOnsets = listened->onsets(answers);
        // With every lighting heard, the onsets are in the lightings' order.
        const bool allHeard = figures.showOnsets.unheard == 0;
        for (std::size_t i = lastShowFrom; i < shows.size(); ++i) {
            // Rows and columns are written from 1, so the cell at row 0, column 2 reads (1,3).
            figures.lastShowHeard += "(" + std::to_string(shows[i].cell.row + 1) + "," + std::to_string(shows[i].cell.col + 1) + ")";
            if (allHeard)
                figures.lastShowHeard += " " + std::to_string(static_cast<int>(std::lround(figures.showOnsets.ms[i]))) + " ms";
            figures.lastShowHeard += i + 1 < shows.size() ? ", " : "";
        }
    }
    return figures;
}

} // namespace brindel::bench
