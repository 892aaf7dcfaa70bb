// What the game's window tells the window manager, and how it stands under a real one.
#include "game_session.h"


#include <gtest/gtest.h>

#include <QStandardPaths>

#include <ostream>
#include <thread>

using namespace brindel::e2e;
using namespace std::chrono_literals;

namespace {

bool isInstalled(const std::string& program)
{
    return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

// _MOTIF_WM_HINTS: flags, functions, decorations, ...
constexpr long kHintsFunctions = 1, kHintsDecorations = 2;
constexpr long kFunctionAll = 1, kFunctionMaximize = 16;
constexpr long kDecorationAll = 1, kDecorationMaximize = 64;

// With the "all" bit set, the listed bits are the ones taken away.
bool offers(long set, long all, long bit)
{
    return (set & all) ? !(set & bit) : (set & bit);
}

TEST(Window, hintsFixTheSizeAndOfferNoMaximise)
{
    GameSession session(BRINDEL_PATH);
    const auto [minimum, maximum] = session.x().sizeLimits(session.window());
    EXPECT_EQ(minimum, QSize(359, 403));
    EXPECT_EQ(maximum, QSize(359, 403));
    const std::vector<long> motif = session.x().longs(session.window(), "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3u);
    ASSERT_TRUE(motif[0] & (kHintsFunctions | kHintsDecorations));
    if (motif[0] & kHintsFunctions) {
        EXPECT_FALSE(offers(motif[1], kFunctionAll, kFunctionMaximize));
    }
    if (motif[0] & kHintsDecorations) {
        EXPECT_FALSE(offers(motif[2], kDecorationAll, kDecorationMaximize));
    }
    // The icon travels with the window: width, height, then the pixels.
    const std::vector<long> icon = session.x().longs(session.window(), "_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u);
    EXPECT_EQ(icon[0], 32);
    EXPECT_EQ(icon[1], 32);
}

TEST(Window, namesItselfAsItsMenuEntrySoDocksShowTheOwlAndTheName)
{
    GameSession session(BRINDEL_PATH);
    // WM_CLASS is instance and class, each ended by a NUL; docks match the class against the
    // menu entry's StartupWMClass.
    EXPECT_EQ(session.x().text(session.window(), "WM_CLASS"), std::string("brindel\0Brindel\0", 16));
    EXPECT_EQ(session.x().text(session.window(), "_NET_WM_ICON_NAME"), "Brindel");
    EXPECT_EQ(session.x().text(session.window(), "_NET_WM_NAME"), "El  Brindel ");
}

// The window managers of the desktops a player meets: openbox, and KDE Plasma's KWin, which
// places windows by a policy of its own. KWin is started inside a session bus of its own, as
// in a session, and without compositing, which Xvfb cannot give it.
struct WindowManager {
    const char* name;
    const char* program;
    std::vector<std::string> command;
};

std::ostream& operator<<(std::ostream& out, const WindowManager& manager)
{
    return out << manager.name;
}

class UnderAWindowManager : public ::testing::TestWithParam<WindowManager> {};

TEST_P(UnderAWindowManager, theFrameIsCentredTheWindowDrawnWholeAndRestoringRedrawsTheBoard)
{
    const WindowManager& manager = GetParam();
    if (!isInstalled(manager.program))
        GTEST_SKIP() << manager.program << " is not installed";
    GameSession session(BRINDEL_PATH, {}, true, {}, manager.command);
    // Placing happens once the frame is known, just after the window first shows.
    ASSERT_TRUE(XDisplay::waitUntil(
        [&] {
            const QRect frame = session.x().frameRect(session.window());
            return std::abs(frame.center().x() - 1024 / 2) <= 1 && std::abs(frame.center().y() - 768 / 2) <= 1;
        },
        10s))
        << "frame at " << session.x().frameRect(session.window()).x() << ","
        << session.x().frameRect(session.window()).y();
    EXPECT_GT(session.x().frameRect(session.window()).height(), 403) << manager.name << " gave the window no title bar";
    EXPECT_EQ(session.x().clientRect(session.window()).size(), QSize(359, 403));
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.allUnlit() && session.indicator() == Indicator::Prompt; }, 10s))
        << "the board is not drawn whole where the window stands";

    session.x().iconify(session.window());
    ASSERT_TRUE(XDisplay::waitUntil([&] { return !session.x().isMapped(session.window()); }, 10s));
    session.x().setMapped(session.window(), true);
    ASSERT_TRUE(XDisplay::waitUntil([&] { return session.x().isMapped(session.window()); }, 10s));
    EXPECT_TRUE(XDisplay::waitUntil([&] { return session.allUnlit() && session.indicator() == Indicator::Prompt; }, 10s));
    const auto answer = session.x().ping(session.window(), 1s);
    ASSERT_TRUE(answer.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Window, UnderAWindowManager,
    ::testing::Values(WindowManager{"openbox", "openbox", {"openbox", "--sm-disable"}},
                      WindowManager{"KWin", "kwin_x11", {"env", "KWIN_COMPOSE=N", "QT_QPA_PLATFORM=xcb", "dbus-run-session", "--",
                                             "kwin_x11"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Window, aFrameAnnouncedAfterTheWindowFirstShowedIsCentredThen)
{
    GameSession session(BRINDEL_PATH, {}, true, {}, {LATE_FRAME_WM_PATH});
    // The window is painted, so it has had its first expose: with no frame announced yet, its
    // client area is what stands centred.
    const QRect before = session.client();
    ASSERT_LE(std::abs(before.center().x() - 1024 / 2), 1);
    ASSERT_LE(std::abs(before.center().y() - 768 / 2), 1);
    // left, right, top, bottom: a title bar 30 high, thin borders.
    const QMargins frame(4, 30, 4, 4);
    session.x().setLongs(session.x().root(), "_BRINDEL_ANNOUNCE_FRAME",
                         {frame.left(), frame.right(), frame.top(), frame.bottom()});
    ASSERT_TRUE(XDisplay::waitUntil(
        [&] {
            const QRect framed = session.client().marginsAdded(frame);
            return std::abs(framed.center().x() - 1024 / 2) <= 1 && std::abs(framed.center().y() - 768 / 2) <= 1;
        },
        10s))
        << "client at " << session.client().x() << "," << session.client().y();
    EXPECT_EQ(session.client().size(), QSize(359, 403));
}

} // namespace
