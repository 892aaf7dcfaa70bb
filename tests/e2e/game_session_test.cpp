// The harness's own promises, against the game: what a test built on GameSession relies on.
#include "game_session.h"

#include <gtest/gtest.h>

using namespace brindel::e2e;

namespace {

// The indicator turns to the player's a moment before the board takes input again, a gap too
// short to meet at rest. Here the game tells its board as taking input two seconds late, so a
// watch that ended on the indicator's colour would hand the test a board that still drops its
// clicks.
TEST(GameSessionWatch, aShowIsOverWhenTheBoardTakesInputNotWhenTheIndicatorTurns)
{
    GameSession session(BRINDEL_OBSERVED_PATH, {"--board-late-ms", "2000"});
    session.setFastestSpeed();
    session.x().click(session.jugar());
    const std::vector<Cell> shown = session.watchShow();
    ASSERT_EQ(shown.size(), 1u) << session.lastShowSeen();
    EXPECT_EQ(session.boardTakesInput(), std::optional<bool>(true))
        << "the watch ended while the board was still held; " << session.lastShowSeen();
    EXPECT_EQ(session.indicator(), Indicator::Player);
}

} // namespace
