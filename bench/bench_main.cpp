// The game beside its floor: start-up, memory, the look at the session bus, idle cost, pacing,
// click to screen and drawing, printed as one table. --smoke runs every part briefly, to show that the bench works.
#include "game_bench.h"
#include "idle_bench.h"
#include "machine.h"
#include "microbench_figures.h"
#include "sound_bench.h"
#include "startup_bench.h"
#include "summary.h"
#include "xvfb_server.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

using namespace std::chrono_literals;

namespace brindel::bench {

namespace {

// How much of each part to run. The defaults are the full bench, used by a plain run and by
// --sounds.
struct Plan {
    int startRuns = 20;
    int idleRuns = 3;
    std::chrono::seconds idleWait = 30s;
    // Rounds of the three games played by games(). Zero skips the slow or the medium one, while
    // the fast one is always played. peakAfterRound goes to the fast game only.
    int slowRounds = 5, mediumRounds = 5, fastRounds = 14, peakAfterRound = 10;
    int soundRounds = 8;
    int holdSeconds = 3;
    int bellRounds = 10;
    int microbenchRepetitions = 10;
    bool quick = false;
};

Plan smokePlan()
{
    // Starts from the full plan, so a field added to Plan and not set here keeps its full length
    // in a smoke run.
    Plan plan;
    // Enough starts for a steady median of the memory, which the smoke run judges.
    plan.startRuns = 5;
    plan.idleRuns = 1;
    plan.idleWait = 1s;
    plan.slowRounds = 2;
    // Skips the medium game. games() then has two games instead of three and picks its pause
    // labels accordingly.
    plan.mediumRounds = 0;
    plan.fastRounds = 2;
    // Stays within fastRounds (2 of 2), as in the full plan (10 of 14).
    plan.peakAfterRound = 2;
    plan.soundRounds = 2;
    plan.holdSeconds = 1;
    plan.bellRounds = 1;
    plan.microbenchRepetitions = 2;
    plan.quick = true;
    return plan;
}

// Pairs the samples by run: {110, 120} over {100, 100} gives {1.1, 1.2}. Paired runs were made one
// after the other, so a load that slows both largely cancels out. Extra samples on the longer side
// are dropped.
std::vector<double> ratios(const std::vector<double>& over, const std::vector<double>& under)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < over.size() && i < under.size(); ++i)
        result.push_back(over[i] / under[i]);
    return result;
}

// The same pairing by run, for a target given as an amount: {31.5, 32} less {30, 30} gives {1.5,
// 2}.
std::vector<double> differences(const std::vector<double>& over, const std::vector<double>& under)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < over.size() && i < under.size(); ++i)
        result.push_back(over[i] - under[i]);
    return result;
}

// Pacing and answers are judged on the size of the error, early or late.
bool withinError(const std::vector<double>& errors, double median, double maximum)
{
    // Without this step, errors of -20, 0 and 20 ms would have a median of 0 and look perfect;
    // their sizes have a median of 20 and fail a limit of 5.
    std::vector<double> sizes;
    for (double e : errors)
        sizes.push_back(std::fabs(e));
    const Summary s = summarise(sizes);
    // No samples at all count as a miss, not as a pass.
    return s.count > 0 && s.median <= median && s.max <= maximum;
}

// Returns why the memory above the floor missed its target, or nothing when it met it.
std::optional<std::string> startupAndMemory(Table& table, const Plan& plan, const std::string& display)
{
    // Order matters: the ratios and differences below take program 0 as brindel and program 1 as
    // the Qt floor.
    const std::vector<Program> programs = comparedPrograms();
    StartupBench bench(display);
    for (const Program& program : programs)
        bench.prepare(program);
    std::vector<std::vector<double>> mapped(programs.size()), frame(programs.size()), peak(programs.size());
    // Interleaved, so a change in the machine's load falls on all of them alike.
    for (int run = 0; run < plan.startRuns; ++run)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            // One sample goes into all three lists, so the same position in each means the same
            // start.
            const StartSample s = bench.run(programs[p]);
            mapped[p].push_back(s.mappedMs);
            frame[p].push_back(s.frameMs);
            peak[p].push_back(double(s.peakKb) / 1024);
        }
    table.section("Start-up, from exec");
    for (std::size_t p = 0; p < programs.size(); ++p)
        table.add(programs[p].name + ": window mapped", "ms", mapped[p]);
    // The verdict is on the median of the per-run ratios, not on the ratio of two medians, which
    // would lose the pairing.
    const auto mappedRatio = ratios(mapped[0], mapped[1]);
    table.add("brindel / Qt floor: mapped", "ratio", mappedRatio, "≤ 1.10 median", summarise(mappedRatio).median <= 1.10);
    for (std::size_t p = 0; p < programs.size(); ++p)
        table.add(programs[p].name + ": first complete frame", "ms", frame[p]);
    const auto frameRatio = ratios(frame[0], frame[1]);
    table.add("brindel / Qt floor: first frame", "ratio", frameRatio, "≤ 1.15 median", summarise(frameRatio).median <= 1.15);

    table.section("Peak resident memory after start");
    for (std::size_t p = 0; p < programs.size(); ++p)
        table.add(programs[p].name, "MB", peak[p]);
    // Judged on the median, as the times are: a start now and then touches a page or two
    // more (±0.1 MB here), where a change that costs memory moves every start.
    const auto above = differences(peak[0], peak[1]);
    // Used for both the table's verdict and the return value, so the two cannot disagree. Exactly
    // 2 MB still meets the target.
    const double typicallyAbove = summarise(above).median;
    table.add("brindel − Qt floor", "MB", above, "≤ 2 median", typicallyAbove <= 2);
    if (typicallyAbove <= 2)
        return std::nullopt;
    std::ostringstream why;
    why << std::fixed << std::setprecision(2) << "brindel took a median " << typicallyAbove
        << " MB more than the Qt floor once its first frame was up, over its target of 2 MB;"
           " look at what now comes before the first frame, such as the sound server's connection";
    return why.str();
}

// The game looks at the session bus before it makes its window, so that a silent bus cannot
// hold the window back; on a working bus that look is part of every start.
void busCheck(Table& table, const Plan& plan)
{
    const auto figures = measureMicrobench(BUS_CHECK_BENCH_PATH, plan.microbenchRepetitions, plan.quick);
    table.section("Start-up: the look at a working session bus");
    // A benchmark name absent from the results gives a row without samples instead of an exception
    // from at().
    table.add("connect, authenticate, Hello", "µs",
              figures.count("checkTheSessionBus") ? figures.at("checkTheSessionBus") : std::vector<double>{});
}

void idle(Table& table, const Plan& plan, const std::string& display)
{
    const std::vector<Program> programs = comparedPrograms();
    std::vector<std::vector<double>> ticks(programs.size()), cpuMs(programs.size()), switches(programs.size());
    for (int run = 0; run < plan.idleRuns; ++run) {
        // All the programs are measured in one call, and the samples come back in the programs'
        // order.
        const auto samples = measureIdle(programs, display, plan.idleWait);
        for (std::size_t p = 0; p < programs.size(); ++p) {
            ticks[p].push_back(double(samples[p].used.ticks));
            // Kept as a fraction of a millisecond, where the tick count is too coarse to show a
            // nearly idle process.
            cpuMs[p].push_back(std::chrono::duration<double, std::milli>(samples[p].used.onCpu).count());
            switches[p].push_back(double(samples[p].used.contextSwitches));
        }
    }
    table.section("Idle in Waiting, over " + std::to_string(plan.idleWait.count()) + " s");
    for (std::size_t p = 0; p < programs.size(); ++p) {
        // Only brindel, at index 0, has a target; the others get no verdict. The maximum is
        // judged, so a single tick in one run is a miss.
        table.add(programs[p].name + ": CPU ticks", "ticks", ticks[p], p == 0 ? "0" : "",
                  p == 0 ? std::optional<bool>(summarise(ticks[p]).max == 0) : std::nullopt);
        table.add(programs[p].name + ": CPU time", "ms", cpuMs[p]);
        table.add(programs[p].name + ": context switches", "count", switches[p]);
    }
}

void games(Table& table, const Plan& plan)
{
    // Filled from slowest to fastest, an order the pause labels and the two references below
    // depend on.
    std::vector<GameFigures> played;
    if (plan.slowRounds > 0)
        played.push_back(playGame({1, plan.slowRounds, true, 0}));
    if (plan.mediumRounds > 0)
        played.push_back(playGame({2, plan.mediumRounds, false, 0}));
    // Played unconditionally, so the list is never empty when front() and back() are called.
    played.push_back(playGame({3, plan.fastRounds, false, plan.peakAfterRound}));
    // This is the slow game as long as slowRounds is above 0, as it is in both plans. The 2000 ms
    // pause figures are read from it.
    const GameFigures& slow = played.front();
    const GameFigures& fast = played.back();

    table.section("Idle during a 2000 ms step pause (its middle 1800 ms)");
    table.add("brindel: CPU ticks", "ticks", slow.pauseTicks, "0", summarise(slow.pauseTicks).max == 0);
    table.add("brindel: CPU time per second", "ms/s", slow.pauseCpuMs);
    table.add("brindel: context switches", "count", slow.pauseContextSwitches);

    table.section("Pacing on screen: error against the nominal time");
    const int pauses[] = {2000, 1200, 700};
    // Pooled over all the games, because these two waits have the same nominal length at each
    // speed. The step-to-step errors stay apart, one row per game.
    std::vector<double> lead, afterRepetition;
    for (const GameFigures& game : played) {
        lead.insert(lead.end(), game.leadErrorMs.begin(), game.leadErrorMs.end());
        afterRepetition.insert(afterRepetition.end(), game.afterRepetitionErrorMs.begin(),
                               game.afterRepetitionErrorMs.end());
    }
    for (std::size_t i = 0; i < played.size(); ++i) {
        // Three games take their pauses in turn. With two, as in a smoke run, the first is
        // labelled 2000 ms and the second 700 ms, where indexing alone would give 1200.
        const int pause = played.size() == 3 ? pauses[i] : i == 0 ? 2000 : 700;
        table.add("step to step at " + std::to_string(pause) + " ms", "ms", played[i].stepErrorMs,
                  "error within ±5 median, ±15 max", withinError(played[i].stepErrorMs, 5, 15));
    }
    table.add("lead of 1000 ms", "ms", lead, "error within ±5 median, ±15 max", withinError(lead, 5, 15));
    table.add("1000 + 1000 ms after a repetition", "ms", afterRepetition, "error within ±5 median, ±15 max",
              withinError(afterRepetition, 5, 15));

    table.section("Click to screen");
    table.add("XTEST release to the cell lit", "ms", fast.clickToScreenMs, "≤ 5 median",
              summarise(fast.clickToScreenMs).median <= 5);
    table.section("Peak resident memory after a " + std::to_string(plan.peakAfterRound) + "-step game");
    // Shown for information, with no target.
    table.add("brindel", "MB", {double(fast.peakKb) / 1024});
}

// The board's sounds at the fastest speed, heard where a listener would hear them: at the
// sound server's output, after its mixing and resampling. Returns the last show as heard.
std::string cellSounds(Table& table, const Plan& plan)
{
    // Plays its own game rather than reusing those of games(), which leave out the last field set
    // here.
    const GameFigures game = playGame({3, plan.soundRounds, false, 0, true});
    table.section("The board's sounds: a cell lit on screen to its sound at " + game.soundServer + "'s output");
    const auto judged = [](const Onsets& onsets) {
        const Summary s = summarise(onsets.ms);
        // A single lighting without its sound fails the row, however good the times of the others
        // are.
        return onsets.unheard == 0 && s.count > 0 && s.median <= 30 && s.max <= 60;
    };
    table.add("a step of the show", "ms", game.showOnsets.ms, "≤ 30 median, ≤ 60 max", judged(game.showOnsets));
    table.add("the player's answer", "ms", game.answerOnsets.ms, "≤ 30 median, ≤ 60 max", judged(game.answerOnsets));
    table.add("lightings with no sound of their cell", "count",
              {double(game.showOnsets.unheard + game.answerOnsets.unheard)}, "0",
              game.showOnsets.unheard + game.answerOnsets.unheard == 0);
    return game.lastShowHeard;
}

// What handing a sound over costs the window's thread, and the failure's bell at the server's
// output.
void soundPlayer(Table& table, const Plan& plan)
{
    const PlayHold hold = measurePlayHold(plan.holdSeconds);
    table.section("A cell's sound handed over: the window's thread held, a play every 2 ms");
    // The limit is on the maximum: one long hold of the window's thread is a miss even if the
    // typical one is short. The empty test makes a run without samples fail.
    table.add("the server answering", "µs", hold.answeringUs, "< 200 max",
              !hold.answeringUs.empty() && summarise(hold.answeringUs).max < 200);
    table.add("the server stopped", "µs", hold.frozenUs, "< 200 max",
              !hold.frozenUs.empty() && summarise(hold.frozenUs).max < 200);
    // A control for comparison with the two rows above, so it carries no target.
    table.add("control: 2 µs of the window's own work after each play", "µs", hold.ownWorkUs);
    // Filled in by measureBellOnsets(), so it is only meaningful after that call. It decides the
    // onset row as well as the row that counts it.
    int unheard = 0;
    const std::vector<double> bell = measureBellOnsets(plan.bellRounds, unheard);
    table.section("The failure's bell: the wrong click (XTEST) to the bell at the server's output");
    table.add("onset", "ms", bell, "≤ 30 median, ≤ 60 max",
              unheard == 0 && !bell.empty() && summarise(bell).median <= 30 && summarise(bell).max <= 60);
    table.add("failures with no bell heard", "count", {double(unheard)}, "0", unheard == 0);
}

void drawing(Table& table, const Plan& plan)
{
    const auto figures = measureMicrobench(DRAWING_BENCH_PATH, plan.microbenchRepetitions, plan.quick);
    table.section("Drawing, offscreen, one repaint at once");
    // A missing benchmark leaves this empty, which fails the board's target below. The status
    // bar's row has no target and just stays without samples.
    const auto board = figures.count("repaintBoard") ? figures.at("repaintBoard") : std::vector<double>{};
    table.add("board", "µs", board, "< 500", !board.empty() && summarise(board).median < 500);
    table.add("status bar", "µs", figures.count("repaintStatusBar") ? figures.at("repaintStatusBar") : std::vector<double>{});
}

} // namespace

} // namespace brindel::bench

// Runs the parts in sequence, collects their rows in one table and prints it after the last
// measurement. The exit status is 1 when a part throws or the memory target is missed; other
// missed targets show only in the table.
int main(int argc, char* argv[])
{
    using namespace brindel::bench;
    // Only the first argument is looked at, so --smoke and --sounds cannot be combined; anything
    // else gives the full run.
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const bool soundsOnly = argc > 1 && std::strcmp(argv[1], "--sounds") == 0;
    const Plan plan = smoke ? smokePlan() : Plan{};
    try {
        // Read before any part adds load of its own, to compare with the reading taken when the
        // report is printed.
        const std::string before = loadAverage();
        Table table;
        if (soundsOnly) {
            soundPlayer(table, plan);
            const std::string lastShow = cellSounds(table, plan);
            std::cout << machineDescription() << "\nLoad average (1, 5, 15 min): " << before << " at the start, "
                      << loadAverage() << " at the end\n\n";
            table.print(std::cout);
            std::cout << "\nThe last show at the fastest speed, as heard, each step with its onset: " << lastShow
                      << '\n';
            return 0;
        }
        // Declared outside the block below because it is needed at the very end, after the display
        // server is gone.
        std::optional<std::string> memoryMissed;
        {
            // Lives to the end of this block only: the start-up and idle parts are given its
            // display, and it is shut down before the games begin.
            brindel::e2e::XvfbServer xvfb;
            memoryMissed = startupAndMemory(table, plan, xvfb.display());
            busCheck(table, plan);
            idle(table, plan, xvfb.display());
        }
        games(table, plan);
        soundPlayer(table, plan);
        const std::string lastShow = cellSounds(table, plan);
        drawing(table, plan);
        std::cout << machineDescription() << "\nLoad average (1, 5, 15 min): " << before << " at the start, "
                  << loadAverage() << " at the end\n\n";
        table.print(std::cout);
        std::cout << "\nThe last show at the fastest speed, as heard, each step with its onset: " << lastShow << '\n';
        // Times depend on the machine's load, and a smoke run takes too few of them to judge;
        // memory does not, so its target holds in every run.
        if (memoryMissed) {
            // Comes after the whole table has been printed, so a missed target does not cost the
            // other figures.
            std::cerr << "bench: " << *memoryMissed << '\n';
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        // The table is printed only at the end, so an exception before that loses the figures
        // gathered so far and leaves just this message.
        std::cerr << "bench: " << e.what() << '\n';
        return 1;
    }
}
