#include "CanberraOutput.h"
#include "SoundPlayer.h"
#include "sound_server.h"

#include <QtTest>

#include <canberra.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <chrono>
#include <csignal>
#include <optional>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A fresh process's first connection, asked for by the bell and by the board at the same
// moment on two threads, as the game's start-up does: 1 when it missed libcanberra's driver.
// The driver is loaded once per process, so each round needs a process of its own.
int firstConnectionAskedTwiceAtOnce()
{
    auto output = std::make_unique<CanberraOutput>("brindel-test");
    CanberraOutput* seen = output.get();
    SoundPlayer player(std::move(output), {{"bell", "", "event"}, {"brindel-test", "/nonexistent.wav", "game"}},
                       SoundPlayer::Limits{});
    std::atomic<int> ready{0};
    auto ask = [&](int sound) {
        ++ready;
        while (ready.load() < 2) {
        }
        player.load({sound});
        player.play(sound);
    };
    std::thread bell(ask, 0), board(ask, 1);
    bell.join();
    board.join();
    while (!player.settled() || !player.idle())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return seen->lastConnection() == CA_ERROR_NODRIVER ? 1 : 0;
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

// Counts each opening of the files it watches.
class Openings {
public:
    Openings() : fd_(inotify_init1(IN_NONBLOCK)) {}
    ~Openings() { close(fd_); }
    void watch(const std::string& file) { files_[inotify_add_watch(fd_, file.c_str(), IN_OPEN)] = file; }
    std::map<std::string, int> counted()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                ++counts_[files_[event->wd]];
                at += sizeof(inotify_event) + event->len;
            }
        return counts_;
    }

private:
    int fd_;
    std::map<int, std::string> files_;
    std::map<std::string, int> counts_;
};

} // namespace

class CanberraOutputTest : public QObject {
    Q_OBJECT
private slots:
    // Each sample is read once, when the server is given it to keep; every play after that is
    // the server's kept copy: the theme's bell and a cell's own file alike.
    void everySampleIsReadOnceAndPlayedFromTheServer()
    {
        namespace fs = std::filesystem;
        const fs::path themeBell = "/usr/share/sounds/freedesktop/stereo/bell.oga";
        if (!fs::exists(themeBell))
            QSKIP("no freedesktop sound theme");
        brindel::e2e::SoundServer server;
        QTemporaryDir data;
        const fs::path bell = fs::path(data.path().toStdString()) / "sounds/freedesktop/stereo/bell.oga";
        const fs::path cell = fs::path(data.path().toStdString()) / "casilla-1-1.wav";
        fs::create_directories(bell.parent_path());
        fs::copy_file(themeBell, bell);
        fs::copy_file(themeBell.parent_path().parent_path() / "index.theme", bell.parent_path().parent_path() / "index.theme");
        fs::copy_file(fs::path(BRINDEL_MADE_SOUNDS) / "casilla-1-1.wav", cell);
        qputenv("CANBERRA_DRIVER", "pulse");
        qputenv("PULSE_SERVER", QByteArray::fromStdString(server.address()));
        // The theme is looked for here alone.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", data.path().toUtf8());
        Openings openings;
        openings.watch(bell.string());
        openings.watch(cell.string());
        {
            SoundPlayer player(std::make_unique<CanberraOutput>("brindel-test"),
                               {{"bell", "", "event"}, {"brindel-test-cell", cell.string(), "game"}}, {});
            player.load({0, 1});
            QTRY_VERIFY(player.settled() && player.heard(0) && player.heard(1));
            for (int round = 0; round < 3; ++round) {
                player.playAlert(0);
                QTRY_COMPARE(player.alertStarted(), std::optional<bool>(true));
                player.play(1);
                QTRY_VERIFY(player.idle());
            }
            QVERIFY(player.heard(0) && player.heard(1));
        }
        const std::map<std::string, int> read = openings.counted();
        QCOMPARE(read.count(bell.string()) ? read.at(bell.string()) : 0, 1);
        QCOMPARE(read.count(cell.string()) ? read.at(cell.string()) : 0, 1);
    }

    // With no server the answer is "not available"; "no such driver" means a connection missed
    // the driver another one was loading, which two contexts on two threads did now and then,
    // and more often still crashed or hung the process.
    void theFirstConnectionAskedForTwiceAtOnceFindsTheDriver()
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
                _exit(firstConnectionAskedTwiceAtOnce());
            }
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

QTEST_GUILESS_MAIN(CanberraOutputTest)
#include "CanberraOutputTest.moc"
