#pragma once

#include "SoundOutput.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Plays a program's sounds through one output on a thread of its own: the caller hands a
// sound over and goes on at once, whatever the server does. One call into the server at a
// time; while one is in progress, the newest sound waits in its place and older ones are
// dropped, except an alert, which is played first. A server that failed is left alone for the
// back-off, then connected to again and its samples kept again.
class SoundPlayer {
public:
    using Clock = std::chrono::steady_clock;

    struct Limits {
        // A call longer than this, and the sounds are not counted on to be heard.
        std::chrono::milliseconds overdue{50};
        std::chrono::milliseconds backOff{std::chrono::seconds(5)};
    };

    // `sounds` (at most 64) are known by their place in the list. Nothing connects until load()
    // or a play.
    // `now` is read on both threads; the back-off and the overdue limit are kept on it. A
    // server that failed is looked for again by the first sound played after the back-off.
    SoundPlayer(std::unique_ptr<SoundOutput> output, std::vector<Sound> sounds, Limits limits,
                std::function<Clock::time_point()> now = &Clock::now);
    // Never waits for a call in progress: a thread stuck in one is left to the process's end.
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Has the server keep these sounds, connecting first, in the background; and again after
    // each new connection.
    void load(const std::vector<int>& sounds);
    // Hands a sound over, without waiting for the player. The newest one waiting replaces the
    // one before it.
    void play(int sound);
    // Hands an alert over: played before any other sound waiting, and never replaced by one.
    void playAlert(int sound);
    // How the last alert handed over turned out: true once started, false when it failed or
    // could not be played, nothing while it is still to be played.
    std::optional<bool> alertStarted() const;

    // True when a play() of this sound is heard now: connected, its sample kept, and no call
    // into the server overdue.
    bool heard(int sound) const;
    // True while nothing asked of the server is still to be done or in progress.
    bool idle() const;
    // True once every sound asked to be loaded has been tried on the present connection, or
    // the connection failed.
    bool settled() const;

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
