// The failure box under a real window manager (openbox): its caption shows whole, and it
// stays with the game's window.
#include "game_session.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

// The title bar's text, as openbox's theme draws it on an active window: white on blue.
// One flag per pixel, rows of the title bar's height.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> pixels;
    bool at(int x, int y) const { return pixels[y * width + x]; }
};

Ink titleInk(XDisplay& x, XWindow window)
{
    const QRect frame = x.frameRect(window);
    const QRect client = x.clientRect(window);
    const QImage bar = x.grab(QRect(frame.left(), frame.top(), frame.width(), client.top() - frame.top()));
    Ink ink{bar.width(), bar.height(), {}};
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < bar.width(); ++x) {
            const QColor c = bar.pixelColor(x, y);
            ink.pixels.push_back(std::min({c.red(), c.green(), c.blue()}) > 215);
        }
    return ink;
}

// The widest run of columns with ink, gaps of up to three blank columns included: in a
// title bar, the caption rather than the icon or a button.
std::pair<int, int> widestWord(const Ink& ink)
{
    std::pair<int, int> widest{0, 0}, current{-1, -1};
    int blank = 0;
    for (int x = 0; x < ink.width; ++x) {
        bool any = false;
        for (int y = 0; y < ink.height; ++y)
            any = any || ink.at(x, y);
        if (any) {
            if (current.first < 0 || blank > 3)
                current = {x, x + 1};
            else
                current.second = x + 1;
            blank = 0;
            if (current.second - current.first > widest.second - widest.first)
                widest = current;
        } else {
            ++blank;
        }
    }
    return widest;
}

// True when columns [from, to) of `word` show up somewhere in `bar`, allowing a few
// pixels of difference for the anti-aliasing at another position.
bool shows(const Ink& bar, const Ink& word, std::pair<int, int> columns)
{
    const auto [from, to] = columns;
    const int rows = std::min(bar.height, word.height);
    int inked = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = from; x < to; ++x)
            inked += word.at(x, y);
    for (int left = 0; left + (to - from) <= bar.width; ++left) {
        int differing = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = from; x < to; ++x)
                differing += bar.at(left + x - from, y) != word.at(x, y);
        if (inked > 0 && differing <= inked / 20)
            return true;
    }
    return false;
}

XWindow activeWindow(XDisplay& x)
{
    const std::vector<long> active = x.longs(x.root(), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : XWindow(active[0]);
}

// Bottom to top, as the window manager stacks its clients.
std::vector<long> stacking(XDisplay& x)
{
    return x.longs(x.root(), "_NET_CLIENT_LIST_STACKING");
}

bool above(XDisplay& x, XWindow upper, XWindow lower)
{
    const std::vector<long> order = stacking(x);
    const auto up = std::find(order.begin(), order.end(), long(upper));
    const auto down = std::find(order.begin(), order.end(), long(lower));
    return up != order.end() && down != order.end() && up > down;
}

TEST(FailureBox, underAWindowManagerItsCaptionShowsWholeAndItStaysWithTheGame)
{
    GameSession session(BRINDEL_OBSERVED_PATH, {}, true);
    XDisplay& x = session.x();
    // The game's own caption, "El  Brindel ", holds the box's: read it while the game is active.
    ASSERT_TRUE(XDisplay::waitUntil([&] { return activeWindow(x) == session.window(); }, 10s));
    const Ink gameTitle = titleInk(x, session.window());
    const std::pair<int, int> brindel = widestWord(gameTitle);
    ASSERT_GT(brindel.second - brindel.first, 20) << "no caption found in the game's title bar";

    const XWindow box = session.failTheFirstStep();
    ASSERT_NE(box, 0u) << session.game().output();
    ASSERT_TRUE(XDisplay::waitUntil([&] { return activeWindow(x) == box; }, 10s));

    const std::vector<long> owner = x.longs(box, "WM_TRANSIENT_FOR");
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(XWindow(owner[0]), session.window());
    EXPECT_TRUE(shows(titleInk(x, box), gameTitle, brindel)) << "the box's caption is cut short";

    // The player turns to another program, then goes back to the game's window as from a
    // task bar: the box comes with it, above the game.
    Process other("xlogo", {}, {{"DISPLAY", session.display()}});
    const XWindow otherWindow = x.waitForWindow("xlogo", 10s);
    ASSERT_NE(otherWindow, 0u) << other.output();
    x.activate(otherWindow);
    ASSERT_TRUE(XDisplay::waitUntil([&] { return activeWindow(x) == otherWindow; }, 10s));
    x.activate(session.window());
    EXPECT_TRUE(XDisplay::waitUntil([&] { return activeWindow(x) == box && above(x, box, session.window()); }, 10s));
    EXPECT_TRUE(x.isMapped(box));

    x.key("Return");
    ASSERT_TRUE(XDisplay::waitUntil([&] { return !x.isMapped(box); }, 10s));
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.indicator() == Indicator::Prompt; }, 10s));
}

} // namespace
