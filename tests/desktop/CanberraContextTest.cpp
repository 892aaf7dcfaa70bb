#include "CanberraContext.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What a fresh process's two first connections, made at the same moment on two threads,
// each got back. The driver is loaded once per process, so each round needs a process of
// its own.
int racedFirstConnections()
{
    std::atomic<int> ready{0};
    int results[2] = {CA_SUCCESS, CA_SUCCESS};
    auto connect = [&](int which) {
        CanberraContext context("brindel-test");
        ++ready;
        while (ready.load() < 2) {
        }
        results[which] = context.open();
    };
    std::thread first(connect, 0), second(connect, 1);
    first.join();
    second.join();
    return results[0] == CA_ERROR_NODRIVER || results[1] == CA_ERROR_NODRIVER ? 1 : 0;
}

// The child's wait status, or nothing (and the child killed) when it is still running at the
// deadline.
std::optional<int> exitOf(pid_t child, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
}

} // namespace

class CanberraContextTest : public QObject {
    Q_OBJECT
private slots:
    // The bell's player and the board's connect together after the first frame. With no
    // server the answer is "not available"; "no such driver" means a connection missed the
    // driver the other one was loading; unguarded, more often still the process crashed.
    void twoFirstConnectionsAtOnceBothFindTheDriver()
    {
        qputenv("CANBERRA_DRIVER", "pulse");
        qputenv("PULSE_SERVER", "unix:/nonexistent/brindel-test-has-no-sound-server");
        constexpr int rounds = 300;
        int missed = 0, crashed = 0, hung = 0;
        for (int round = 0; round < rounds; ++round) {
            const pid_t child = fork();
            QVERIFY2(child >= 0, "fork failed");
            if (child == 0) {
                // The test framework's crash handler would report a child's crash as its own.
                for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE})
                    std::signal(signal, SIG_DFL);
                _exit(racedFirstConnections());
            }
            // Unguarded, the loading also crashed or hung a process now and then.
            const std::optional<int> status = exitOf(child, std::chrono::seconds(5));
            if (!status)
                ++hung;
            else if (WIFSIGNALED(*status))
                ++crashed;
            else
                missed += WEXITSTATUS(*status);
        }
        QVERIFY2(missed == 0 && crashed == 0 && hung == 0,
                 qPrintable(QStringLiteral("of %1 processes, %2 had a connection fail with \"No such driver\", "
                                           "%3 crashed and %4 hung")
                                .arg(rounds)
                                .arg(missed)
                                .arg(crashed)
                                .arg(hung)));
    }
};

QTEST_GUILESS_MAIN(CanberraContextTest)
#include "CanberraContextTest.moc"
