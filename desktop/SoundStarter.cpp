/*
 * Hands one sound at a time from play() to the serve() thread through a block guarded by a mutex,
 * and lets play() wait on a condition variable until the call is counted as finished or its
 * deadline passes. The thread holds the block by shared_ptr, so when the destructor detaches it in
 * the middle of a call, the mutex and the player outlive the SoundStarter. The player itself is
 * used by the thread alone, without the lock.
 */
#include "SoundStarter.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

struct SoundStarter::Shared {
    Shared(std::unique_ptr<Player> p, Limits l, std::function<Clock::time_point()> n)
        : player(std::move(p)), limits(l), now(std::move(n))
    {
    }

    std::unique_ptr<Player> player;
    const Limits limits;
    const std::function<Clock::time_point()> now;

    std::mutex mutex;
    std::condition_variable changed;
    bool preparing = true;
    std::optional<std::string> request;
    bool playing = false;
    // play() takes ++requested as its ticket and the thread raises finished after the call, so
    // finished < requested means that a call is still owed an answer.
    std::uint64_t requested = 0, finished = 0;
    bool lastStarted = false;
    std::optional<Clock::time_point> failedAt;
    bool stopping = false;
    bool gone = false;

    // A request counts as busy too, which covers the gap before the thread picks it up.
    bool busy() const { return preparing || request || playing; }

    // Runs a call into the server without the lock, then notes how it went.
    void call(std::unique_lock<std::mutex>& lock, const std::function<bool()>& what)
    {
        // Without the lock released here, play() could not give up at its deadline while the
        // server is silent.
        lock.unlock();
        const bool ok = what();
        // The back-off counts from the end of the call, so a slow timeout does not use it up.
        const Clock::time_point ended = now();
        lock.lock();
        if (!ok)
            failedAt = ended;
        lastStarted = ok;
    }
};

SoundStarter::SoundStarter(std::unique_ptr<Player> player, Limits limits, std::function<Clock::time_point()> now)
    : shared_(std::make_shared<Shared>(std::move(player), limits, std::move(now)))
    , thread_(&SoundStarter::serve, shared_)
{
}

SoundStarter::~SoundStarter()
{
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->changed.notify_all();
    // An idle thread only has to let the player go, which takes no server's answer; a thread
    // inside a call may be stuck there for as long as the server keeps silent.
    const bool idle = !shared_->preparing && !shared_->playing
        && shared_->changed.wait_for(lock, std::chrono::seconds(1), [this] { return shared_->gone; });
    lock.unlock();
    if (idle)
        thread_.join();
    else
        thread_.detach();
}

void SoundStarter::serve(const std::shared_ptr<Shared>& shared)
{
    std::unique_lock lock(shared->mutex);
    shared->call(lock, [&] { return shared->player->prepare(); });
    shared->preparing = false;
    shared->changed.notify_all();
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->request || shared->stopping; });
        if (shared->stopping)
            break;
        // Moving the string out leaves the optional engaged; without the reset the loop would take
        // the same request again.
        const std::string eventId = std::move(*shared->request);
        shared->request.reset();
        shared->playing = true;
        shared->call(lock, [&] { return shared->player->play(eventId); });
        shared->playing = false;
        ++shared->finished;
        shared->changed.notify_all();
    }
    // The player is destroyed without the lock, because the destructor's one-second wait must
    // retake the mutex before it can return.
    lock.unlock();
    shared->player.reset();
    lock.lock();
    shared->gone = true;
    shared->changed.notify_all();
}

bool SoundStarter::busy() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->busy();
}

std::optional<bool> SoundStarter::lastStarted() const
{
    const std::lock_guard lock(shared_->mutex);
    if (shared_->finished < shared_->requested)
        return std::nullopt;
    return shared_->lastStarted;
}

// With a failure at 0 s and a back-off of 60 s, a play at 59 s is refused and one at 60 s is made.
// A call that outlasts the deadline is not withdrawn, and further plays fail until it ends.
SoundStarter::Start SoundStarter::play(const std::string& eventId)
{
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (s.busy())
        return Start::Failed;
    if (s.failedAt && s.now() < *s.failedAt + s.limits.backOff)
        return Start::Failed;
    const std::uint64_t ticket = ++s.requested;
    const Clock::time_point deadline = s.now() + s.limits.start;
    s.request = eventId;
    s.changed.notify_all();
    while (s.finished < ticket) {
        const Clock::time_point now = s.now();
        if (now >= deadline)
            return Start::Pending;
        // On the steady clock this wait ends at the deadline; any other clock is read again
        // when it says it moved.
        s.changed.wait_for(lock, deadline - now);
    }
    return s.lastStarted ? Start::Started : Start::Failed;
}

void SoundStarter::clockMoved()
{
    // Taking the lock keeps the notification from falling between play() reading the clock and
    // starting to wait.
    const std::lock_guard lock(shared_->mutex);
    shared_->changed.notify_all();
}
