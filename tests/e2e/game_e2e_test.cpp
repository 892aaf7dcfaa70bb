// The real game on Xvfb, played with real X input and judged by what the screen shows.
#include "game_session.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

void repeat(GameSession& session, const std::vector<Cell>& cells)
{
    for (const Cell& cell : cells) {
        session.x().click(session.cellCentre(cell));
        ASSERT_TRUE(XDisplay::waitUntil([&] { return session.litCell() == cell; }, 10s));
    }
}

Cell anotherCell(Cell cell)
{
    return {(cell.col + 1) % 4, cell.row};
}

TEST(Game, startsCentredAndWaitingWithSixteenUnlitTilesAndAnEmptyStatusLine)
{
    GameSession session;
    const QRect client = session.client();
    EXPECT_EQ(client.size(), QSize(359, 403));
    // Xvfb runs no window manager, so the frame is the client area itself.
    EXPECT_LE(std::abs(client.center().x() - 1024 / 2), 1);
    EXPECT_LE(std::abs(client.center().y() - 768 / 2), 1);
    EXPECT_TRUE(session.allUnlit());
    EXPECT_EQ(session.indicator(), Indicator::Prompt);
    EXPECT_TRUE(session.statusShows(""));
}

TEST(Game, threeRoundsAtTheFastestSpeedThenAFailureShowTheScore)
{
    GameSession session;
    XDisplay bells(session.display());
    bells.listenForBells();
    session.setFastestSpeed();
    session.x().click(session.jugar());
    std::vector<Cell> shown;
    for (int round = 1; round <= 3; ++round) {
        shown = session.watchShow();
        ASSERT_EQ(shown.size(), static_cast<size_t>(round)) << session.lastShowSeen();
        EXPECT_TRUE(session.statusShows("Máquina: " + std::to_string(round) + "  Mov. - Jugador: 0 Mov."));
        repeat(session, shown);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(session.statusShows("Máquina: " + std::to_string(round) + "  Mov. - Jugador: "
                                        + std::to_string(round) + " Mov."));
    }
    // A picture of the game in play for the README, when asked for one.
    // The README's picture: the machine's turn with its first step lit, taken from inside the
    // watch so that the watch still sees every step.
    std::function<void(Cell)> picture;
    if (const char* path = std::getenv("BRINDEL_SCREENSHOT"))
        picture = [&session, path, taken = false](Cell) mutable {
            if (!std::exchange(taken, true))
                session.x().savePng(session.client(), path);
        };
    shown = session.watchShow(60s, picture);
    ASSERT_EQ(shown.size(), 4u) << session.lastShowSeen();
    // The first step right, then a wrong cell.
    repeat(session, {shown[0]});
    if (::testing::Test::HasFatalFailure())
        return;
    session.x().click(session.cellCentre(anotherCell(shown[1])));
    const XWindow box = session.waitForFailureBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(bells.bellsHeard(), 1);
    // While the box is up the last correct cell stays lit (as far as the box leaves it in
    // view) and the player's turn shows.
    EXPECT_TRUE(session.cellLooksLit(shown[0], session.x().clientRect(box)));
    EXPECT_EQ(session.indicator(), Indicator::Player);
    session.x().focus(box);
    session.x().key("Return");
    ASSERT_TRUE(XDisplay::waitUntil([&] { return !session.x().isMapped(box); }, 10s));
    ASSERT_TRUE(XDisplay::waitUntil([&] { return session.indicator() == Indicator::Prompt; }, 10s));
    EXPECT_TRUE(session.allUnlit());
    EXPECT_TRUE(session.statusShows("Ha conseguido 4 movimientos !"));
}

struct WayOut {
    const char* name;
    bool duringAShow;
    bool closeBox;
};

class Leaving : public ::testing::TestWithParam<WayOut> {};

TEST_P(Leaving, endsTheProgramWithExitCodeZeroAndDuringAShowOnlyAfterIt)
{
    GameSession session;
    if (GetParam().duringAShow) {
        session.x().click(session.jugar());
        ASSERT_TRUE(session.waitFor(Indicator::Machine));
    }
    if (GetParam().closeBox)
        session.x().requestClose(session.window());
    else
        session.x().click(session.salir());
    if (GetParam().duringAShow) {
        // The show runs to its end first: one step at the slowest speed, 3 s in all.
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(session.game().running());
        EXPECT_EQ(session.indicator(), Indicator::Machine);
    }
    const auto code = session.game().waitExit(20s);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0) << session.game().output();
}

INSTANTIATE_TEST_SUITE_P(Ways, Leaving,
                         ::testing::Values(WayOut{"salirAtRest", false, false}, WayOut{"closeBoxAtRest", false, true},
                                           WayOut{"salirDuringAShow", true, false},
                                           WayOut{"closeBoxDuringAShow", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaysOut, salirDuringThePausesAfterARepetitionEndsTheProgramAfterTheNextShow)
{
    GameSession session;
    session.setFastestSpeed();
    session.x().click(session.jugar());
    const std::vector<Cell> shown = session.watchShow();
    ASSERT_EQ(shown.size(), 1u) << session.lastShowSeen();
    session.x().click(session.cellCentre(shown[0]));
    session.x().click(session.salir());
    // The two pauses, then a two-step show: the click waits for the end of that show.
    EXPECT_TRUE(session.waitFor(Indicator::Machine, 10s));
    EXPECT_TRUE(session.game().running());
    const auto code = session.game().waitExit(20s);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0) << session.game().output();
}

TEST(WaysOut, theFailureBoxHoldsOffACloseRequestUntilItIsClosed)
{
    GameSession session;
    session.setFastestSpeed();
    session.x().click(session.jugar());
    const std::vector<Cell> shown = session.watchShow();
    ASSERT_EQ(shown.size(), 1u) << session.lastShowSeen();
    session.x().click(session.cellCentre(anotherCell(shown[0])));
    const XWindow box = session.waitForFailureBox();
    ASSERT_NE(box, 0u);
    session.x().requestClose(session.window());
    session.x().click(session.salir());
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(session.game().running());
    EXPECT_TRUE(session.x().isMapped(box));
    // The box's own close box closes it like Esc; then the window closes as usual.
    session.x().requestClose(box);
    ASSERT_TRUE(XDisplay::waitUntil([&] { return session.indicator() == Indicator::Prompt; }, 10s));
    EXPECT_TRUE(session.statusShows("Ha conseguido 1 movimientos !"));
    session.x().requestClose(session.window());
    const auto code = session.game().waitExit(20s);
    ASSERT_TRUE(code.has_value()) << "still running";
    EXPECT_EQ(*code, 0) << session.game().output();
}

TEST(Game, duringAShowTheWindowAnswersPingsAndBoardClicksAreDropped)
{
    GameSession session;
    session.x().click(session.jugar());
    ASSERT_TRUE(XDisplay::waitUntil([&] { return session.litCell().col >= 0; }, 10s));
    const Cell step = session.litCell();
    // The lit cell, clicked during its step: repeated right, it would light again after the show.
    session.x().click(session.cellCentre(step));
    // Three pings during the step; a loaded test machine may delay one, not the window.
    int prompt = 0;
    for (int i = 0; i < 3; ++i) {
        const auto answer = session.x().ping(session.window(), 1s);
        ASSERT_TRUE(answer.has_value()) << "ping " << i << " unanswered";
        prompt += *answer < 100ms;
    }
    EXPECT_GE(prompt, 2);
    ASSERT_TRUE(session.waitUntilBoardTakesInput());
    EXPECT_EQ(session.indicator(), Indicator::Player);
    EXPECT_TRUE(session.allUnlit());
    EXPECT_TRUE(session.statusShows("Máquina: 1  Mov. - Jugador: 0 Mov."));
    // The turn is still the player's whole turn: the step counts now.
    session.x().click(session.cellCentre(step));
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.litCell() == step; }, 5s));
}

TEST(Game, jugarPressedDuringAShowStartsTheNewGameRightAfterIt)
{
    GameSession session;
    session.x().click(session.jugar());
    ASSERT_TRUE(session.waitFor(Indicator::Machine));
    session.x().click(session.jugar());
    // The first game's one-step show, then at once the new game's.
    const std::vector<Cell> shown = session.watchShow();
    ASSERT_EQ(shown.size(), 2u) << session.lastShowSeen();
    // The player now repeats the new game's first step.
    session.x().click(session.cellCentre(shown[1]));
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.litCell() == shown[1]; }, 5s));
}

} // namespace
