// Faults raised by the platform, injected into a test build of the game.
#include "game_session.h"


#include <gtest/gtest.h>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

TEST(Faults, aFaultInAHandlerIsShownAndTheGameGoesOn)
{
    GameSession session(BRINDEL_FAULTY_PATH);
    // The injected filter throws on the first press that reaches the board, whichever cell is hit,
    // and only once, so the later game runs normally.
    session.x().click(session.cellCentre({1, 1}));
    const XWindow box = session.x().waitForWindow("Brindel", 20s);
    ASSERT_NE(box, 0u) << session.game().output();
    session.x().focus(box);
    session.x().key("Return");
    ASSERT_TRUE(XDisplay::waitUntil([&] { return !session.x().isMapped(box); }, 10s));
    // Still playable: a new game starts and shows its step.
    session.x().click(session.jugar());
    ASSERT_TRUE(session.waitFor(Indicator::Machine));
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.litCell().col >= 0; }, 10s));
    // The show is still running at this click, so the exit comes only after its end.
    session.x().click(session.salir());
    const auto code = session.game().waitExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << session.game().output();
}

TEST(Faults, aFaultAtStartUpIsShownAndTheProgramStillReturnsZero)
{
    // GameSession cannot serve here: its constructor throws if the game window never appears, and
    // this fault strikes before that window is created.
    XvfbServer xvfb;
    XDisplay x(xvfb.display());
    Process game(BRINDEL_FAULTY_PATH, {"startup"}, {{"DISPLAY", xvfb.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    const XWindow box = x.waitForWindow("Brindel", 30s);
    ASSERT_NE(box, 0u) << game.output();
    // With the box already up there is nothing to wait for: the game's own window, told apart by
    // its title, must be absent.
    EXPECT_EQ(x.waitForWindow("El  Brindel ", 0ms), 0u);
    x.focus(box);
    x.key("Return");
    const auto code = game.waitExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << game.output();
}

} // namespace
