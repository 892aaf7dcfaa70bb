/*
 * Checks the machine's show by comparing whole timelines on virtual time: a second of dark board,
 * one step after another, then the hand-over to the player. Some tests queue input and let
 * runUntilIdle drive the game; others call BJugarClick and JuegaMaquina directly to start a show
 * from a chosen state. Input queued during a show is handled when the show ends, before the board
 * is enabled again, and the expected lines depend on that order.
 */
#include "MachineTurn.h"
#include "RecordingWindow.h"
#include "SeedOne.h"
#include "Sequence.h"

#include <gtest/gtest.h>

namespace {

TEST(NewGame, showsOneStepAfterASecondOfDarkBoardAndHandsOver)
{
    RecordingWindow window(1);
    window.speedPosition = 3;
    window.pressJugar(0);
    window.runUntilIdle();
    EXPECT_EQ(window.takeTimeline(),
              "t=0 press Jugar\n"
              "t=0 indicator TURNO DE LA MAQUINA\n"
              "t=0 board dark\n"
              "t=0 board disabled\n"
              "t=1000 board (2,2)\n"
              "t=1000 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=1700 board dark\n"
              "t=1700 indicator TURNO DEL JUGADOR\n"
              "t=1700 board enabled\n");
    // Nivel is already the length of the next show, one more than the step just shown.
    EXPECT_EQ(window.Nivel, 2);
    EXPECT_EQ(window.MovMaquina, 1);
    EXPECT_EQ(window.MovJugador, 0);
}

struct ShowCase {
    int speed;
    int stepPause;
};

class ShowAtSpeed : public testing::TestWithParam<ShowCase> {};

// A show of k steps: one cell lit at a time, each for its step pause, counts rising.
TEST_P(ShowAtSpeed, lightsEachStepForItsPauseAndCountsIt)
{
    for (int k : {1, 2, 5, 40}) {
        RecordingWindow window(1);
        // Pressing Jugar generates the sequence and plays a one-step show of its own. That show's
        // lines and elapsed time are thrown away below, so the expected times can count from 0.
        BJugarClick(window);
        window.Nivel = k;
        window.speedPosition = GetParam().speed;
        // The opening show left the turn with the player; JuegaMaquina lights steps only when the
        // turn is the machine's.
        window.TurnoMaquina = true;
        window.takeTimeline();
        window.now = 0;
        JuegaMaquina(window);

        // At speed 3 with k = 2 this builds (2,2) at 1000, (0,0) at 1700 and the hand-over at
        // 2400. With a step pause of 0 all of it falls on t=1000, but each step still has its own
        // two lines.
        std::string expected = "t=0 board disabled\n";
        for (int i = 0; i < k; ++i) {
            const std::string t = "t=" + std::to_string(1000 + i * GetParam().stepPause);
            const auto [col, row] = kSecuenciaSemillaUno[i];
            expected += t + " board (" + std::to_string(col) + "," + std::to_string(row) + ")\n";
            expected += t + " status Máquina: " + std::to_string(i + 1) + "  Mov. - Jugador: 0 Mov.\n";
        }
        const std::string end = "t=" + std::to_string(1000 + k * GetParam().stepPause);
        expected += end + " board dark\n" + end + " indicator TURNO DEL JUGADOR\n" + end + " board enabled\n";
        EXPECT_EQ(window.takeTimeline(), expected) << "k = " << k;
        // Nivel stops at 40, the length of the sequence, so a longer show can never be asked for.
        EXPECT_EQ(window.Nivel, k == 40 ? 40 : k + 1);
        EXPECT_EQ(window.MovMaquina, k);
    }
}

// Positions 0 and 4 lie outside the three real speeds and give no step pause at all.
INSTANTIATE_TEST_SUITE_P(Speeds, ShowAtSpeed,
                         testing::Values(ShowCase{1, 2000}, ShowCase{2, 1200}, ShowCase{3, 700}, ShowCase{0, 0},
                                         ShowCase{4, 0}),
                         [](const auto& info) { return "speed" + std::to_string(info.param.speed); });

TEST(MachineTurn, startedInWaitingLightsNothingAndChangesNothing)
{
    RecordingWindow window(1);
    window.setStatusLine("Ha conseguido 3 movimientos !");
    window.takeTimeline();
    // Copies just the GameState part of the window, which keeps the old counts for comparison
    // after the call.
    const GameState before = window;
    JuegaMaquina(window);
    EXPECT_EQ(window.takeTimeline(), "t=0 board disabled\n"
                                     "t=1000 board enabled\n");
    EXPECT_EQ(window.Nivel, before.Nivel);
    EXPECT_EQ(window.MovMaquina, before.MovMaquina);
    EXPECT_EQ(window.MovJugador, before.MovJugador);
    EXPECT_TRUE(window.TurnoMaquina);
    EXPECT_TRUE(window.EnEspera);
}

TEST(MachineTurn, nivelStaysFortyAfterAFullShow)
{
    RecordingWindow window(1);
    window.speedPosition = 0; // no step pauses: the test is about counts
    BJugarClick(window);
    // The opening show leaves Nivel at 2 and each show adds one, so 38 shows bring it to 40 and
    // the other seven run at the limit.
    for (int show = 0; show < 45; ++show) {
        window.TurnoMaquina = true;
        JuegaMaquina(window);
    }
    EXPECT_EQ(window.Nivel, 40);
    EXPECT_EQ(window.MovMaquina, 40);
}

TEST(InputDuringAShow, boardClicksAreDroppedAndTheSpeedCountsFromTheNextShow)
{
    RecordingWindow window(1);
    window.speedPosition = 1;
    window.pressJugar(0);
    window.click(2, 2, 1500); // the lit cell, during its step
    // The move does not shorten the running step, which still lasts the 2000 ms of speed 1, from
    // 1000 to 3000.
    window.moveSpeed(3, 1600);
    window.runUntilIdle();
    EXPECT_EQ(window.takeTimeline(),
              "t=0 press Jugar\n"
              "t=0 indicator TURNO DE LA MAQUINA\n"
              "t=0 board dark\n"
              "t=0 board disabled\n"
              "t=1000 board (2,2)\n"
              "t=1000 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=3000 board dark\n"
              "t=3000 indicator TURNO DEL JUGADOR\n"
              "t=3000 click dropped\n"
              "t=3000 speed 3\n"
              "t=3000 board enabled\n");
    EXPECT_EQ(window.MovJugador, 0);
    EXPECT_EQ(window.speedPosition, 3);
}

TEST(InputDuringAShow, jugarStartsTheNewGameAfterTheShowWithTheBoardDisabledThroughout)
{
    RecordingWindow window(1);
    window.speedPosition = 3;
    window.pressJugar(0);
    // Handled at 1700, when the first show ends. The second game starts with (1,0) because its
    // sequence is drawn from where the first one left the random source. No board line appears
    // between the shows, as setBoardEnabled records only changes.
    window.pressJugar(1200);
    window.runUntilIdle();
    EXPECT_EQ(window.takeTimeline(),
              "t=0 press Jugar\n"
              "t=0 indicator TURNO DE LA MAQUINA\n"
              "t=0 board dark\n"
              "t=0 board disabled\n"
              "t=1000 board (2,2)\n"
              "t=1000 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=1700 board dark\n"
              "t=1700 indicator TURNO DEL JUGADOR\n"
              "t=1700 press Jugar\n"
              "t=1700 indicator TURNO DE LA MAQUINA\n"
              "t=1700 board dark\n"
              "t=2700 board (1,0)\n"
              "t=2700 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=3400 board dark\n"
              "t=3400 indicator TURNO DEL JUGADOR\n"
              "t=3400 board enabled\n");
}

TEST(InputDuringAShow, jugarDuringThePlayersTurnRestartsAtOnceClearingTheLitCell)
{
    RecordingWindow window(1);
    window.speedPosition = 3;
    window.pressJugar(0);
    window.click(2, 2, 1800);  // completes the first repetition; the next show ends at 6200
    window.click(2, 2, 6300);  // first step of the two-step repetition
    // No show is running and the repetition is incomplete, so the press is taken at its own time
    // and the new game's first step comes at 7400.
    window.pressJugar(6400);
    window.runUntilIdle();
    const std::string timeline = window.takeTimeline();
    // The space after the time keeps the search to that exact moment; if nothing matched, substr
    // would throw and the test would fail.
    const std::string tail = timeline.substr(timeline.find("t=6300 "));
    EXPECT_EQ(tail,
              "t=6300 click 200,200\n"
              "t=6300 board (2,2)\n"
              "t=6300 status Máquina: 2  Mov. - Jugador: 1 Mov.\n"
              "t=6400 press Jugar\n"
              "t=6400 indicator TURNO DE LA MAQUINA\n"
              "t=6400 board dark\n"
              "t=6400 board disabled\n"
              "t=7400 board (1,0)\n"
              "t=7400 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=8100 board dark\n"
              "t=8100 indicator TURNO DEL JUGADOR\n"
              "t=8100 board enabled\n");
    EXPECT_EQ(window.Nivel, 2);
}

} // namespace
