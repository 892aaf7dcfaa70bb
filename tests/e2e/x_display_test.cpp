// The X driver against xdriver_probe: finding its window, reading and clicking it, pings, closing.
#include "probe_layout.h"
#include "process.h"
#include "x_display.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

using namespace std::chrono_literals;
using namespace brindel::e2e;
using Clock = std::chrono::steady_clock;

namespace {

// The probe sits away from the origin so a driver ignoring window positions gets caught.
constexpr QPoint probeAt(137, 91);
constexpr auto hold = 3000ms;
constexpr auto pingLimit = 100ms;
// Generous: a loaded machine may take seconds to start a Qt program.
constexpr auto patience = 30s;

long long ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

class XDriverProbe : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<XvfbServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override { x = std::make_unique<XDisplay>(server->display()); }

    void TearDown() override
    {
        if (HasFailure() && probe)
            std::cerr << "probe output:\n" << probe->output();
    }

    // Each test's caption is its own, so a window left over from an earlier test never answers.
    std::string title() const
    {
        return std::string("probe  ") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + " ";
    }

    // Starts the probe and returns once its first colour is on the screen.
    void startProbe(std::vector<std::string> extraArgs = {})
    {
        std::vector<std::string> args{"--title", title(), "--at",
                                      std::to_string(probeAt.x()) + "," + std::to_string(probeAt.y())};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        probe = std::make_unique<Process>(XDRIVER_PROBE_PATH, args,
                                          std::map<std::string, std::string>{{"DISPLAY", server->display()},
                                                                             {"QT_QPA_PLATFORM", "xcb"}});
        window = x->waitForWindow(title(), patience);
        ASSERT_NE(window, 0u) << "no probe window";
        rect = x->clientRect(window);
        ASSERT_TRUE(waitForColour(0)) << "the probe never painted its first colour";
    }

    QPoint areaCentre() const { return rect.topLeft() + probe::colourArea.center(); }
    QPoint buttonCentre() const { return rect.topLeft() + probe::button.center(); }
    QRgb areaColour() { return x->pixel(areaCentre()).rgb(); }
    bool waitForColour(int index, std::chrono::milliseconds limit = patience)
    {
        return XDisplay::waitUntil([&] { return areaColour() == probe::colours[index]; }, limit);
    }

    static inline std::unique_ptr<XvfbServer> server;
    std::unique_ptr<XDisplay> x;
    std::unique_ptr<Process> probe;
    XWindow window = 0;
    QRect rect;
};

TEST_F(XDriverProbe, FindsTheWindowOnlyByItsExactCaption)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    const std::string exact = title();
    const std::string nearMisses[] = {
        exact.substr(0, exact.size() - 1),                   // trailing blank dropped
        exact + " ",                                         // one blank too many at the end
        "probe " + exact.substr(7),                          // the double blank made single
        "Probe  " + exact.substr(7),                         // case differs
    };
    for (const auto& caption : nearMisses)
        EXPECT_EQ(x->waitForWindow(caption, 200ms), 0u) << '"' << caption << '"';
    EXPECT_EQ(x->waitForWindow(exact, 200ms), window);
}

TEST_F(XDriverProbe, ReportsTheClientAreaInRootCoordinates)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    EXPECT_EQ(rect, QRect(probeAt, QSize(probe::width, probe::height)));
    EXPECT_TRUE(x->isMapped(window));
    // The colour starts exactly at the reported edge; one pixel further out is the bare root.
    EXPECT_EQ(x->pixel(rect.left(), areaCentre().y()).rgb(), probe::colours[0]);
    EXPECT_NE(x->pixel(rect.left() - 1, areaCentre().y()).rgb(), probe::colours[0]);
}

TEST_F(XDriverProbe, EachClickOnTheButtonStepsTheColour)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    for (int step = 1; step <= probe::colourCount; ++step) {
        x->click(buttonCentre());
        ASSERT_TRUE(waitForColour(step % probe::colourCount)) << "after click " << step;
    }
}

TEST_F(XDriverProbe, AClickOutsideTheButtonChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    x->click(areaCentre());
    // The button is then clicked: if the first click had counted, this would show the third colour.
    x->click(buttonCentre());
    ASSERT_TRUE(waitForColour(1));
    EXPECT_FALSE(waitForColour(2, 500ms));
}

TEST_F(XDriverProbe, ReturnReachesTheWindowUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    // Xvfb without a window manager gives the keyboard to whatever is under the pointer.
    x->move(areaCentre().x(), areaCentre().y());
    x->key("Return");
    EXPECT_TRUE(waitForColour(1));
}

TEST_F(XDriverProbe, ReturnReachesTheFocusedWindowWhereverThePointerIs)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    x->move(rect.left() - 20, rect.top() - 20);
    x->focus(window);
    x->key("Return");
    EXPECT_TRUE(waitForColour(1));
}

TEST_F(XDriverProbe, RefusesAKeyNameNoKeyProduces)
{
    EXPECT_THROW(x->key("NoSuchKeysymAnywhere"), std::invalid_argument);
}

TEST_F(XDriverProbe, SavesAPngOfWhatIsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    const std::string path = "/tmp/brindel-e2e-" + std::to_string(probe->pid()) + ".png";
    x->savePng(rect, path);
    const QImage saved(QString::fromStdString(path));
    std::remove(path.c_str());
    ASSERT_EQ(saved.size(), rect.size());
    EXPECT_EQ(saved.pixel(probe::colourArea.center()), probe::colours[0]);
    EXPECT_EQ(saved.copy(probe::colourArea), x->grab(probe::colourArea.translated(rect.topLeft())));
}

TEST_F(XDriverProbe, GrabIsClippedToTheScreen)
{
    const QImage corner = x->grab(QRect(1000, 700, 100, 100));
    EXPECT_EQ(corner.size(), QSize(24, 68));
    EXPECT_TRUE(x->grab(QRect(2000, 2000, 10, 10)).isNull());
}

TEST_F(XDriverProbe, AnIdleWindowAnswersPingsPromptly)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    std::vector<long long> latencies;
    for (int i = 0; i < 5; ++i) {
        const auto latency = x->ping(window, 5s);
        ASSERT_TRUE(latency) << "no answer to ping " << i;
        latencies.push_back(latency->count());
    }
    std::sort(latencies.begin(), latencies.end());
    std::cout << "[ measure  ] ping at rest: min " << latencies.front() << " us, max " << latencies.back()
              << " us\n";
    EXPECT_LT(latencies.back(), std::chrono::microseconds(pingLimit).count());
}

TEST_F(XDriverProbe, AHoldKeepsAnsweringPingsButDefersClicksAndCloseUntilItEnds)
{
    ASSERT_NO_FATAL_FAILURE(startProbe({"--hold-ms", std::to_string(hold.count())}));
    x->click(buttonCentre());
    ASSERT_TRUE(waitForColour(1));
    // The hold started at the latest when the new colour showed; it lasts `hold` from there.
    const auto holdSeen = Clock::now();

    long long slowest = 0;
    for (int i = 0; i < 5; ++i) {
        // Ten times the requirement: slower is a failure anyway, and waiting longer would outlast the hold.
        const auto latency = x->ping(window, 10 * pingLimit);
        ASSERT_TRUE(latency) << "no answer to ping " << i << " during the hold";
        slowest = std::max<long long>(slowest, latency->count());
    }
    std::cout << "[ measure  ] ping during the hold: max " << slowest << " us\n";
    EXPECT_LT(slowest, std::chrono::microseconds(pingLimit).count());

    x->click(buttonCentre());
    const auto clicked = Clock::now();
    // The pings and the click must fall inside the hold or the test proves nothing.
    ASSERT_LT(clicked - holdSeen, hold / 2) << "too slow to act within the hold";

    ASSERT_TRUE(waitForColour(2, hold + patience)) << "the click made during the hold was lost";
    const auto stepped = Clock::now();
    // A lower bound only: the click counted no earlier than the end of the hold.
    EXPECT_GE(stepped - holdSeen, hold - 500ms) << "stepped after " << ms(stepped - holdSeen) << " ms";

    // The deferred click started a second hold; the close request waits for it too, then wins.
    x->requestClose(window);
    EXPECT_EQ(probe->waitExit(hold + patience), 0);
}

TEST_F(XDriverProbe, TheCloseRequestEndsTheProgramNormally)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    x->requestClose(window);
    EXPECT_EQ(probe->waitExit(patience), 0);
    EXPECT_TRUE(XDisplay::waitUntil([&] { return !x->exists(window); }, patience));
}

TEST_F(XDriverProbe, AVanishedWindowIsReportedNotFatal)
{
    ASSERT_NO_FATAL_FAILURE(startProbe());
    probe->terminate();
    ASSERT_TRUE(XDisplay::waitUntil([&] { return !x->exists(window); }, patience));
    const int errorsBefore = x->errorCount();
    EXPECT_FALSE(x->isMapped(window));
    EXPECT_TRUE(x->clientRect(window).isNull());
    EXPECT_EQ(x->ping(window, 300ms), std::nullopt);
    EXPECT_GT(x->errorCount(), errorsBefore);
}

// A window manager that has just claimed the screen loses a window mapped at once (openbox
// did about one time in two): after the driver's wait the next window is framed, start after start.
TEST(XDisplayUnderAWindowManager, AWindowMappedOnceTheManagerShowsWindowsGetsItsFrame)
{
    for (int start = 0; start < 5; ++start) {
        XvfbServer server;
        XDisplay x(server.display());
        // With no manager a window shows as it is mapped.
        EXPECT_TRUE(x.waitUntilTheManagerShowsWindows(300ms));
        Process manager("openbox", {"--sm-disable"}, {{"DISPLAY", server.display()}});
        ASSERT_TRUE(XDisplay::waitUntil([&] { return !x.longs(x.root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, patience));
        ASSERT_TRUE(x.waitUntilTheManagerShowsWindows(patience)) << manager.output();
        Process other("xlogo", {}, {{"DISPLAY", server.display()}});
        const XWindow window = x.waitForWindow("xlogo", patience);
        ASSERT_NE(window, 0u) << "start " << start << ": the window was not framed";
        EXPECT_NE(x.frameRect(window), x.clientRect(window)) << "start " << start;
    }
}

} // namespace
