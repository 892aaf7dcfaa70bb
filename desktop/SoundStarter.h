#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

// Starts sounds on a thread of its own, so that a sound server that stops answering holds
// the caller no longer than the start limit. One call into the server at a time: while one
// is still in progress the next start is not made, nor queued behind it. After a call that
// failed (no server, or one that timed out) the server is left alone for the back-off: a
// server that is not there is not looked for at every sound, and one that stopped answering
// would cost a thread its full timeout at every sound.
class SoundStarter {
public:
    using Clock = std::chrono::steady_clock;

    // Lives on the starter's thread: made by the caller, used and destroyed there, one call
    // at a time.
    class Player {
    public:
        virtual ~Player() = default;
        // Connects ahead of the first sound; false when that failed.
        virtual bool prepare() { return true; }
        // True once the sound has started (not finished).
        virtual bool play(const std::string& eventId) = 0;
    };

    struct Limits {
        std::chrono::milliseconds start{50};
        std::chrono::milliseconds backOff{std::chrono::minutes(1)};
    };

    // The thread starts at once and prepares the player. `now` is read on both threads; the
    // start limit and the back-off are both kept on it.
    SoundStarter(std::unique_ptr<Player> player, Limits limits,
                 std::function<Clock::time_point()> now = &Clock::now);
    // Never waits for a call in progress: a thread stuck in one is left to the process's end.
    ~SoundStarter();
    SoundStarter(const SoundStarter&) = delete;
    SoundStarter& operator=(const SoundStarter&) = delete;

    enum class Start {
        Started,  // within the start limit
        Failed,   // it failed, or no call was made: one is in progress, or the server is left alone
        Pending,  // the call was made and has not reported within the start limit
    };
    Start play(const std::string& eventId);

    // How the last call that play() made has turned out so far: true once the sound started,
    // false when it failed, nothing while the call is still in progress.
    std::optional<bool> lastStarted() const;

    // True while a call into the server is in progress (or about to be made).
    bool busy() const;

    // Has a play() that waits for its start limit read `now` again at once. A steady clock
    // needs no telling; a clock that jumps (a test's) calls it after each jump.
    void clockMoved();

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
