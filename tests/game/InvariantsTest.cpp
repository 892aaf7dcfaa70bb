/*
 * Checks that invarianteRoto reports nothing in the states a real game passes through, and gives
 * the right number once a state has been damaged by hand. playersTurn plays a sound game up to the
 * second player's turn, and a Breakage then overwrites fields or marks directly, bypassing the
 * rules. With BRINDEL_CHECK_INVARIANTS defined, a death test also expects the rules themselves to
 * stop on a damaged board.
 */
#include "Invariants.h"
#include "MachineTurn.h"
#include "RecordingWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A player's turn after a two-step show of seed 1's game, at speed 3.
RecordingWindow playersTurn()
{
    RecordingWindow window(1);
    window.speedPosition = 3;
    window.pressJugar(0);
    window.click(2, 2, 1800); // after the show: a click as it ends would be dropped
    // The click completes the one-step repetition, so this plays the second show too and ends at
    // 6200 with MovMaquina 2, Nivel 3 and MovJugador 0, the values the breakages start from.
    window.runUntilIdle();
    return window;
}

TEST(Invariants, holdInEveryStateAGameGoesThrough)
{
    RecordingWindow window(1);
    EXPECT_EQ(invarianteRoto(window), std::nullopt) << "waiting";
    window = playersTurn();
    EXPECT_EQ(invarianteRoto(window), std::nullopt) << "player's turn";
    // The sequence starts with (2,2), so this one click is wrong and ends the game.
    window.click(1, 1, window.now);
    window.runUntilIdle();
    EXPECT_EQ(invarianteRoto(window), std::nullopt) << "game over";
}

struct Breakage {
    const char* name;
    std::function<void(RecordingWindow&)> breakIt;
    const char* number;
};

class BrokenInvariant : public testing::TestWithParam<Breakage> {};

TEST_P(BrokenInvariant, isNamedByItsNumber)
{
    RecordingWindow window = playersTurn();
    GetParam().breakIt(window);
    const auto broken = invarianteRoto(window);
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->substr(0, broken->find(':')), GetParam().number) << *broken;
}

// A change has to leave the lower-numbered rules intact, or another number is reported: Nivel 2 is
// in range and not below MovMaquina 2, but a player's turn needs Nivel 3, hence "3".
INSTANTIATE_TEST_SUITE_P(
    Breakages, BrokenInvariant,
    testing::Values(Breakage{"nivelAboveForty", [](RecordingWindow& w) { w.Nivel = 41; }, "1"},
                    Breakage{"nivelZero", [](RecordingWindow& w) { w.Nivel = 0; }, "1"},
                    Breakage{"playerAheadOfMachine", [](RecordingWindow& w) { w.MovJugador = 3; }, "2"},
                    Breakage{"machineAheadOfNivel", [](RecordingWindow& w) { w.MovMaquina = 4; w.Nivel = 3; }, "2"},
                    Breakage{"playersTurnWithNivelOff", [](RecordingWindow& w) { w.Nivel = 2; }, "3"},
                    Breakage{"playersTurnAllRepeated", [](RecordingWindow& w) { w.MovJugador = 2; }, "3"},
                    Breakage{"gameOverWithCountsApart", [](RecordingWindow& w) { w.EnEspera = true; }, "4"},
                    Breakage{"stepOffTheBoard", [](RecordingWindow& w) { w.SecFila[7] = 4; }, "5"},
                    Breakage{"stepRepeatsTheOneBefore",
                             [](RecordingWindow& w) { w.SecCol[5] = w.SecCol[4]; w.SecFila[5] = w.SecFila[4]; }, "5"},
                    Breakage{"twoCellsLit",
                             [](RecordingWindow& w) { w.setCellMark(0, 0, "C1"); w.setCellMark(3, 3, "C1"); }, "7"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef BRINDEL_CHECK_INVARIANTS
TEST(InvariantsDeathTest, checkedBuildStopsNamingTheBrokenInvariant)
{
    RecordingWindow window = playersTurn();
    window.setCellMark(0, 0, "C1");
    window.setCellMark(1, 1, "C1");
    window.click(2, 2, window.now); // a correct click: GridMouseUp checks when it is done
    // EXPECT_DEATH runs the queued click in a child process, so the stop does not end the test
    // run.
    EXPECT_DEATH(window.runUntilIdle(), "broken invariant 7");
}
#endif

} // namespace
