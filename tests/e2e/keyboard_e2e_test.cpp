// The real game on Xvfb played with the keyboard alone: Tab, the arrows, Space and Return.
#include "game_session.h"

#include <gtest/gtest.h>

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
        press(cell.col > m_frame.col ? "Right" : "Left", std::abs(cell.col - m_frame.col));
        press(cell.row > m_frame.row ? "Down" : "Up", std::abs(cell.row - m_frame.row));
        m_frame = cell;
        press("space");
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
    ASSERT_EQ(show.size(), 1u);
    // 700 ms steps: the speed took the keys.
    EXPECT_TRUE(session.statusShows("Máquina: 1  Mov. - Jugador: 0 Mov."));

    // The board takes keys again a moment after the indicator turns: a Tab before that would
    // pass over the still disabled board.
    std::this_thread::sleep_for(100ms);
    player.press("Tab", 3); // "Salir", the speed, the board
    session.setCellMargin(kFrameMargin);
    player.answer(show[0]);
    ASSERT_TRUE(XDisplay::waitUntil([&] { return session.litCell() == show[0]; }, 10s));
    EXPECT_TRUE(session.statusShows("Máquina: 1  Mov. - Jugador: 1 Mov."));

    // The board keeps the focus through the show.
    show = session.watchShow();
    ASSERT_EQ(show.size(), 2u);
    std::this_thread::sleep_for(100ms);
    for (const Cell& cell : show) {
        player.answer(cell);
        ASSERT_TRUE(XDisplay::waitUntil([&] { return session.litCell() == cell; }, 10s));
    }
    EXPECT_TRUE(session.statusShows("Máquina: 2  Mov. - Jugador: 2 Mov."));
    session.x().savePng(session.client(), "keyboard_players_turn.png");

    // Space during the pauses and the show that follow is held, then dropped by the board.
    player.press("space");
    show = session.watchShow();
    ASSERT_EQ(show.size(), 3u);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(session.statusShows("Máquina: 3  Mov. - Jugador: 0 Mov."));

    // A wrong cell: the failure box takes Return, and the score is shown.
    std::this_thread::sleep_for(100ms);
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

} // namespace
