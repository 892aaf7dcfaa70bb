/*
 * Checks what a release on the board does in each state: a correct step, a completed repetition, a
 * wrong click, the first click after a game and clicks while waiting. Most tests start from
 * afterFirstShow, queue clicks at fixed virtual times and compare the timeline after runUntilIdle.
 * A completed repetition plays the next show inside the same click, so later input must be timed
 * after that show to count as the player's.
 */
#include "PlayerTurn.h"
#include "RecordingWindow.h"

#include <gtest/gtest.h>

namespace {

// Seed 1 at speed 3: the first show (2,2) ends at 1700; after a repetition at 1700 the
// two-step show (2,2) (0,0) ends at 6100.
RecordingWindow afterFirstShow()
{
    RecordingWindow window(1);
    window.speedPosition = 3;
    window.pressJugar(0);
    window.runUntilIdle();
    // Drops the opening show's lines, so a test sees only what its own input causes. The clock
    // stays at 1700.
    window.takeTimeline();
    return window;
}

// The lit cell and the blank board take 1000 ms each, so the next show starts at 3700. Its own
// dark second puts the first step at 4700.
TEST(PlayerTurn, completedRepetitionHoldsTheCellThenTheBlankBoardThenShowsOneStepMore)
{
    RecordingWindow window = afterFirstShow();
    window.click(2, 2, 1700);
    window.runUntilIdle();
    EXPECT_EQ(window.takeTimeline(),
              "t=1700 click 200,200\n"
              "t=1700 board (2,2)\n"
              "t=1700 status Máquina: 1  Mov. - Jugador: 1 Mov.\n"
              "t=2700 board dark\n"
              "t=3700 indicator TURNO DE LA MAQUINA\n"
              "t=3700 board disabled\n"
              "t=4700 board (2,2)\n"
              "t=4700 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=5400 board (0,0)\n"
              "t=5400 status Máquina: 2  Mov. - Jugador: 0 Mov.\n"
              "t=6100 board dark\n"
              "t=6100 indicator TURNO DEL JUGADOR\n"
              "t=6100 board enabled\n");
}

// The score is the length of the show just played, not the number of steps repeated: it is 1 here
// although no click was correct. MovJugador is then made equal to MovMaquina, which together with
// EnEspera marks the end of the game.
TEST(PlayerTurn, wrongClickOnTheFirstStepFailsWithNoLitCellAndScoresTheShow)
{
    RecordingWindow window = afterFirstShow();
    window.click(0, 0, 2000);
    window.runUntilIdle();
    EXPECT_EQ(window.takeTimeline(),
              "t=2000 click 40,40\n"
              "t=2000 beep\n"
              "t=2000 message Has fallado!!!\n"
              "t=2000 board dark\n"
              "t=2000 status Ha conseguido 1 movimientos !\n"
              "t=2000 indicator PULSE  'JUGAR'\n");
    EXPECT_EQ(estadoDe(window), EstadoJuego::FinDelJuego);
    EXPECT_EQ(window.MovJugador, window.MovMaquina);
}

TEST(PlayerTurn, wrongClickLaterKeepsTheLastCorrectCellLitWhileTheMessageIsUp)
{
    RecordingWindow window = afterFirstShow();
    window.click(2, 2, 1700);
    // The second repetition starts at 6100. Its first step is (2,2) again and its second is (0,0),
    // so the click on (1,1) is the wrong one. No board line may come between that click and the
    // message.
    window.click(2, 2, 6200);
    window.click(1, 1, 6300);
    window.runUntilIdle();
    const std::string timeline = window.takeTimeline();
    EXPECT_EQ(timeline.substr(timeline.find("t=6200")),
              "t=6200 click 200,200\n"
              "t=6200 board (2,2)\n"
              "t=6200 status Máquina: 2  Mov. - Jugador: 1 Mov.\n"
              "t=6300 click 120,120\n"
              "t=6300 beep\n"
              "t=6300 message Has fallado!!!\n"
              "t=6300 board dark\n"
              "t=6300 status Ha conseguido 2 movimientos !\n"
              "t=6300 indicator PULSE  'JUGAR'\n");
}

// x and y are board pixels rather than cell numbers, so a case can also lie outside the cells.
struct WrongRelease {
    const char* name;
    int x, y;
};

class WrongReleaseOnFirstStep : public testing::TestWithParam<WrongRelease> {};

// Cells are 80 pixels wide and the board ends at 319, so y = 320 is the first row of pixels below
// it. (200,40) is cell (2,0), which has the right column for (2,2) and fails only if the row is
// compared too.
TEST_P(WrongReleaseOnFirstStep, endsTheGameWithTheScoreOfTheShow)
{
    RecordingWindow window = afterFirstShow();
    window.clickAt(GetParam().x, GetParam().y, 2000);
    window.runUntilIdle();
    EXPECT_EQ(estadoDe(window), EstadoJuego::FinDelJuego);
    EXPECT_EQ(window.timeline.back(), "t=2000 indicator PULSE  'JUGAR'");
    // Counted from the end because the click line differs from case to case; at() throws if the
    // timeline is too short.
    EXPECT_EQ(window.timeline.at(window.timeline.size() - 3), "t=2000 board dark");
    EXPECT_EQ(window.timeline.at(window.timeline.size() - 2), "t=2000 status Ha conseguido 1 movimientos !");
}

INSTANTIATE_TEST_SUITE_P(Releases, WrongReleaseOnFirstStep,
                         testing::Values(WrongRelease{"anotherCell", 40, 40},
                                         WrongRelease{"sameColumnOtherRow", 200, 40},
                                         WrongRelease{"rightOfTheBoard", 330, 200},
                                         WrongRelease{"belowTheBoard", 200, 320},
                                         WrongRelease{"aboveAndLeft", -3, -3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerTurn, clickingTheCellJustClickedAgainFails)
{
    RecordingWindow window = afterFirstShow();
    window.click(2, 2, 1700);
    window.click(2, 2, 6200);
    // Two steps in a row are never the same cell, so a second click on it cannot be correct; here
    // step two is (0,0).
    window.click(2, 2, 6300);
    window.runUntilIdle();
    EXPECT_EQ(estadoDe(window), EstadoJuego::FinDelJuego);
}

TEST(GameOver, firstClickHoldsTheBoardASecondWithNothingVisibleThenClicksAreIgnored)
{
    RecordingWindow window = afterFirstShow();
    window.click(0, 0, 2000);
    window.runUntilIdle();
    window.takeTimeline();
    // The first release after a game only clears the message and returns to waiting, wherever it
    // lands. The board is disabled for the same second as when JuegaMaquina starts in waiting.
    window.clickAt(400, 400, 3000); // off the board: no mark to touch
    window.click(1, 1, 5000);
    window.runUntilIdle();
    EXPECT_EQ(window.takeTimeline(),
              "t=3000 click 400,400\n"
              "t=3000 board dark\n"
              "t=3000 indicator PULSE  'JUGAR'\n"
              "t=3000 board disabled\n"
              "t=4000 board enabled\n"
              "t=5000 click 120,120\n");
    EXPECT_EQ(estadoDe(window), EstadoJuego::Esperando);
    EXPECT_EQ(window.Nivel, 2);
}

TEST(Waiting, clicksBeforeTheFirstGameChangeNothing)
{
    RecordingWindow window(1);
    window.click(2, 2, 0);
    window.clickAt(-1, -1, 10);
    window.runUntilIdle();
    // The click lines come from the recorder itself, before the rules see the release; nothing
    // else may follow them.
    EXPECT_EQ(window.takeTimeline(), "t=0 click 200,200\n"
                                     "t=10 click -1,-1\n");
    EXPECT_EQ(estadoDe(window), EstadoJuego::Esperando);
}

TEST(PlayerTurn, jugarDuringThePausesAfterARepetitionWaitsForTheEndOfTheNextShow)
{
    RecordingWindow window = afterFirstShow();
    window.click(2, 2, 1700);
    // The pauses only move the clock, so this press stays queued from 2000 until the show ends at
    // 6100. The click behind it waits for the new game's show as well and is dropped at 7800,
    // while the board is still disabled.
    window.pressJugar(2000);
    window.click(0, 0, 3000);
    window.runUntilIdle();
    const std::string timeline = window.takeTimeline();
    EXPECT_EQ(timeline.substr(timeline.find("t=6100")),
              "t=6100 board dark\n"
              "t=6100 indicator TURNO DEL JUGADOR\n"
              "t=6100 press Jugar\n"
              "t=6100 indicator TURNO DE LA MAQUINA\n"
              "t=6100 board dark\n"
              "t=7100 board (1,0)\n"
              "t=7100 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=7800 board dark\n"
              "t=7800 indicator TURNO DEL JUGADOR\n"
              "t=7800 click dropped\n"
              "t=7800 board enabled\n");
}

// Plays every repetition correctly until the shows have all 40 steps, then fails.
TEST(PlayerTurn, failureAfterAFortyStepShowScoresThirtyNine)
{
    RecordingWindow window(1);
    window.speedPosition = 0;
    window.pressJugar(0);
    window.runUntilIdle();
    int fullShows = 0;
    // Two full shows are needed to see the limit hold: a 40-step repetition must lead to another
    // show of 40, not 41.
    while (fullShows < 2) {
        ASSERT_EQ(estadoDe(window), EstadoJuego::TurnoDelJugador);
        fullShows += window.MovMaquina == 40;
        // All clicks get the same time and keep the order they were queued in. Nothing runs until
        // runUntilIdle, so MovMaquina cannot change during this loop.
        for (int i = 0; i < window.MovMaquina; ++i)
            window.click(window.SecCol[i], window.SecFila[i], window.now);
        window.runUntilIdle();
    }
    EXPECT_EQ(window.Nivel, 40);
    EXPECT_EQ(window.MovMaquina, 40);
    window.takeTimeline();
    window.clickAt(-1, -1, window.now);
    window.runUntilIdle();
    // The score follows Nivel - 1. Nivel stays at 40 after a full show, so this gives 39 although
    // 40 steps were shown.
    EXPECT_NE(window.takeTimeline().find("status Ha conseguido 39 movimientos !\n"), std::string::npos);
}

} // namespace
