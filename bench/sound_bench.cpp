/*
 * Times how long playCell() holds its caller, with the sound server answering and then frozen, and
 * how soon the bell sounds after a wrong click. measurePlayHold() runs GameSounds inside this
 * process, while measureBellOnsets() drives the whole game through a session and listens at the
 * server. Both wait for the server's cache before they time anything.
 */
#include "sound_bench.h"

#include "GameSounds.h"
#include "game_session.h"
#include "listened_board.h"
#include "x_display.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace brindel::bench {

namespace {

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

std::vector<double> timedPlays(GameSounds& sounds, std::chrono::seconds span, std::vector<double>* ownWork = nullptr)
{
    std::vector<double> us;
    const auto end = Clock::now() + span;
    // Goes through sixteen argument pairs: i = 6 gives (2, 1), and 16 starts again at (0, 0). The
    // sleep at the end of each turn limits this to about 500 plays a second.
    for (int i = 0; Clock::now() < end; ++i) {
        const auto before = Clock::now();
        sounds.playCell(i % 4, (i / 4) % 4);
        // Stored before the control loop starts, so the control's time is not part of the play's.
        us.push_back(microseconds(Clock::now() - before));
        if (ownWork) {
            // Busy until 2 µs have passed: anything that takes the processor meanwhile shows
            // as time beyond them, as it would in a play.
            const auto start = Clock::now();
            while (Clock::now() - start < 2us) {
            }
            ownWork->push_back(microseconds(Clock::now() - start));
        }
        std::this_thread::sleep_for(2ms);
    }
    return us;
}

} // namespace

PlayHold measurePlayHold(int seconds)
{
    ListenedBoard server;
    // GameSounds runs in this process, so the variables go into its own environment, before the
    // object is built.
    for (const auto& [name, value] : server.gameEnv())
        setenv(name.c_str(), value.c_str(), 1);
    PlayHold hold;
    {
        GameSounds sounds(QStringLiteral(BRINDEL_MADE_SOUNDS));
        sounds.setCellsOn(true);
        server.waitUntilCached();
        e2e::XDisplay::waitUntil([&] { return sounds.cellsReady(); }, 20s, 20ms);
        hold.answeringUs = timedPlays(sounds, std::chrono::seconds(seconds), &hold.ownWorkUs);
        server.freeze();
        hold.frozenUs = timedPlays(sounds, std::chrono::seconds(seconds));
        // Thawed before the scope ends, so that sounds is destroyed with the server running again.
        server.thaw();
    }
    for (const auto& [name, value] : server.gameEnv())
        unsetenv(name.c_str());
    return hold;
}

std::vector<double> measureBellOnsets(int rounds, int& unheard)
{
    ListenedBoard listened;
    // The tests' build, which says when its show is over: the sounds are the shipped program's.
    e2e::GameSession session(BRINDEL_OBSERVED_PATH, {}, false, listened.gameEnv());
    listened.waitUntilBellCached();
    session.setFastestSpeed();
    std::vector<double> onsets;
    // Each completed round adds either an onset or one to unheard, so on return the two add up to
    // rounds.
    unheard = 0;
    for (int round = 0; round < rounds; ++round) {
        session.x().click(session.jugar());
        const std::vector<e2e::Cell> shown = session.watchShow();
        // The wrong click below relies on a single step: any cell other than the one shown is then
        // a mistake.
        if (shown.size() != 1)
            throw std::runtime_error("the bench's show was not one step: " + session.lastShowSeen());
        // Taken before the click is sent, so the onset includes the sending.
        const auto clicked = Clock::now();
        // Picks the next column in the same row, wrapping from 3 to 0, which is never the cell
        // shown.
        session.x().click(session.cellCentre({(shown[0].col + 1) % 4, shown[0].row}));
        const e2e::XWindow box = session.waitForFailureBox();
        if (!box)
            throw std::runtime_error("no failure box:\n" + session.game().output());
        if (const std::optional<double> ms = listened.firstSoundAfter(clicked, 500ms))
            onsets.push_back(*ms);
        else
            ++unheard;
        session.x().focus(box);
        session.x().key("Return");
        if (!e2e::XDisplay::waitUntil([&] { return session.indicator() == e2e::Indicator::Prompt; }, 10s))
            throw std::runtime_error("the failure box did not close");
        // The bell is a second long: the next failure's must not find it still sounding.
        std::this_thread::sleep_for(1500ms);
    }
    return onsets;
}

} // namespace brindel::bench
