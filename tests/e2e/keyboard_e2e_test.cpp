// The real game on Xvfb played with the keyboard alone: Tab, the arrows, Space and Return.
#include "game_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

// The focus frame rings a cell's edges; what is inside is still the cell's own picture.
constexpr int kFrameMargin = 7;

class KeyboardPlayer {
public:
    explicit KeyboardPlayer(GameSession& session) : m_session(session) {}

    void press(const std::string& keysym, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            m_session.x().key(keysym);
    }

    // From the cell the frame is on, arrows to `cell`, then Space.
    void answer(Cell cell)
    {
        frameTo(cell);
        press("space");
    }

    // From the cell the frame is on, arrows to `cell`.
    void frameTo(Cell cell)
    {
        press(cell.col > m_frame.col ? "Right" : "Left", std::abs(cell.col - m_frame.col));
        press(cell.row > m_frame.row ? "Down" : "Up", std::abs(cell.row - m_frame.row));
        m_frame = cell;
    }

    Cell frame() const { return m_frame; }

private:
    GameSession& m_session;
    Cell m_frame{0, 0}; // where the frame starts when the board first gets the focus
};

TEST(Keyboard, aWholeGamePlayedWithTabArrowsSpaceAndReturn)
{
    GameSession session;
    session.x().focus(session.window());
    KeyboardPlayer player(session);

    // The window's first focus is "Jugar": two Tabs to the speed, the fastest, back to "Jugar".
    player.press("Tab", 2);
    player.press("Right", 2);
    player.press("ISO_Left_Tab", 2);
    player.press("space");
    std::vector<Cell> show = session.watchShow();
    ASSERT_EQ(show.size(), 1u) << session.lastShowSeen();
    // The speed took the keys: the show just seen had the fastest steps.
    EXPECT_EQ(session.speed(), 3) << "two Right presses on the speed from the slowest";
    EXPECT_TRUE(session.statusShows("Máquina: 1  Mov. - Jugador: 0 Mov."));

    // watchShow returns once the board takes keys again: a Tab before that would pass over
    // the still disabled board.
    player.press("Tab", 3); // "Salir", the speed, the board
    session.setCellMargin(kFrameMargin);
    player.answer(show[0]);
    ASSERT_TRUE(XDisplay::waitUntil([&] { return session.litCell() == show[0]; }, 10s));
    EXPECT_TRUE(session.statusShows("Máquina: 1  Mov. - Jugador: 1 Mov."));

    // The board keeps the focus through the show.
    show = session.watchShow();
    ASSERT_EQ(show.size(), 2u) << session.lastShowSeen();
    for (const Cell& cell : show) {
        player.answer(cell);
        ASSERT_TRUE(XDisplay::waitUntil([&] { return session.litCell() == cell; }, 10s));
    }
    EXPECT_TRUE(session.statusShows("Máquina: 2  Mov. - Jugador: 2 Mov."));

    // Space during the pauses and the show that follow is held, then dropped by the board.
    // Only a look at the status and the key between the last answer and the watch (the
    // picture waits until after it): the show's first step lights three seconds after the
    // answer, and a watch begun after it counts one short.
    player.press("space");
    show = session.watchShow();
    ASSERT_EQ(show.size(), 3u) << session.lastShowSeen();
    EXPECT_TRUE(session.statusShows("Máquina: 3  Mov. - Jugador: 0 Mov."));
    session.x().savePng(session.client(), "keyboard_players_turn.png");

    // A wrong cell: the failure box takes Return, and the score is shown.
    player.answer({(show[0].col + 1) % 4, show[0].row});
    ASSERT_NE(session.waitForFailureBox(), 0u);
    session.x().focus(session.waitForFailureBox());
    player.press("Return");
    ASSERT_TRUE(session.waitFor(Indicator::Prompt));
    EXPECT_TRUE(session.statusShows("Ha conseguido 3 movimientos !"));
    session.x().savePng(session.client(), "keyboard_after_failure.png");

    // Back from the board to "Salir", which ends the game.
    session.x().focus(session.window());
    player.press("ISO_Left_Tab", 2);
    player.press("space");
    EXPECT_EQ(session.game().waitExit(10s), 0);
}

// Everything the game has been sent so far is handled once the window answers a ping sent
// after it: X delivers a client's events in order.
void waitUntilHandled(GameSession& session)
{
    ASSERT_TRUE(session.x().ping(session.window(), 10s).has_value()) << session.game().output();
}

// A key held this long repeats about twenty times at the repeat rate the tests set.
constexpr auto kHeld = 600ms;

// With the keyboard alone: "Jugar" (the window's first focus) at the given speed's end, the
// first one-step show watched, then three Tabs to the board, whose frame is on its first cell.
std::vector<Cell> startAndTabToTheBoard(GameSession& session, bool fastest)
{
    session.x().setKeyRepeat(100ms, 25ms);
    session.x().focus(session.window());
    KeyboardPlayer keys(session);
    if (fastest) {
        keys.press("Tab", 2);
        keys.press("Right", 2);
        keys.press("ISO_Left_Tab", 2);
    }
    keys.press("space");
    std::vector<Cell> show = session.watchShow();
    keys.press("Tab", 3);
    session.setCellMargin(kFrameMargin);
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.focusFrameOn({0, 0}); }, 10s));
    return show;
}

TEST(Keyboard, aSpaceHeldOnTheBoardClicksOnlyOnce)
{
    GameSession session;
    KeyboardPlayer player(session);
    std::vector<Cell> show = startAndTabToTheBoard(session, true);
    ASSERT_EQ(show.size(), 1u) << session.lastShowSeen();
    player.answer(show[0]);
    show = session.watchShow();
    ASSERT_EQ(show.size(), 2u) << session.lastShowSeen();

    // Two steps are never the same cell, so a second click on the first one would be a failure.
    player.frameTo(show[0]);
    session.x().keyDown("space");
    std::this_thread::sleep_for(kHeld);
    session.x().keyUp("space");
    waitUntilHandled(session);
    EXPECT_EQ(session.x().waitForWindow("Brindel", 0ms), 0u) << "the held Space clicked again";
    EXPECT_EQ(session.litCell(), show[0]);
    EXPECT_TRUE(session.statusShows("Máquina: 2  Mov. - Jugador: 1 Mov."));
}

TEST(Keyboard, aReturnHeldOnAWrongCellLeavesTheFailureBoxUpUntilPressedAgain)
{
    GameSession session;
    KeyboardPlayer player(session);
    const std::vector<Cell> show = startAndTabToTheBoard(session, true);
    ASSERT_EQ(show.size(), 1u) << session.lastShowSeen();
    player.frameTo({(show[0].col + 1) % 4, show[0].row});

    session.x().keyDown("Return");
    const XWindow box = session.waitForFailureBox();
    ASSERT_NE(box, 0u);
    // The key, still held, now repeats into the box.
    session.x().focus(box);
    std::this_thread::sleep_for(kHeld);
    session.x().keyUp("Return");
    waitUntilHandled(session);
    EXPECT_TRUE(session.x().isMapped(box)) << "the held Return closed the box";

    session.x().key("Return");
    EXPECT_TRUE(XDisplay::waitUntil([&] { return !session.x().isMapped(box); }, 10s));
    EXPECT_TRUE(session.waitFor(Indicator::Prompt));
    EXPECT_TRUE(session.statusShows("Ha conseguido 1 movimientos !"));
}

TEST(Keyboard, theBoardHasTheFocusAgainAfterThePlayerLeftAndCameBackDuringAShow)
{
    GameSession session;
    KeyboardPlayer player(session);
    Process other("xlogo", {}, {{"DISPLAY", session.display()}});
    const XWindow otherWindow = session.x().waitForWindow("xlogo", 10s);
    ASSERT_NE(otherWindow, 0u) << other.output();
    // At the slowest speed: the next show lasts five seconds.
    std::vector<Cell> show = startAndTabToTheBoard(session, false);
    ASSERT_EQ(show.size(), 1u) << session.lastShowSeen();
    player.answer(show[0]);
    ASSERT_TRUE(session.waitFor(Indicator::Machine));

    // The board keeps the focus through the show while the window is active; then the player
    // turns to another window, and comes back while the show goes on.
    ASSERT_TRUE(session.focusFrameOn(show[0]));
    session.x().focus(otherWindow);
    ASSERT_TRUE(XDisplay::waitUntil([&] { return !session.focusFrameOn(show[0]); }, 10s));
    session.x().focus(session.window());
    ASSERT_TRUE(session.waitUntilBoardTakesInput(30s));
    ASSERT_EQ(session.indicator(), Indicator::Player) << "the show was over before the player came back";

    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.focusFrameOn(show[0]); }, 5s))
        << "the board took input again without its focus frame";
}

} // namespace
