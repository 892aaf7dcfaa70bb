#include "SoundPlayer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

namespace {

enum class Sample { Unwanted, Wanted, Kept, Failed };
enum class Task { None, Connecting, Caching, Playing };

} // namespace

struct SoundPlayer::Shared {
    Shared(std::unique_ptr<SoundOutput> o, std::vector<Sound> s, Limits l, std::function<Clock::time_point()> n)
        : output(std::move(o)), sounds(std::move(s)), limits(l), now(std::move(n)), samples(sounds.size())
    {
    }

    std::unique_ptr<SoundOutput> output;
    const std::vector<Sound> sounds;
    const Limits limits;
    const std::function<Clock::time_point()> now;

    // What the window's thread reads and writes at every sound goes without the lock: a
    // player thread put off the processor while holding it would hold the window too.
    static constexpr Clock::rep kNoCall = std::numeric_limits<Clock::rep>::min();
    std::atomic<int> waiting{-1};                // the newest sound handed over, or -1
    std::atomic<std::uint64_t> keptNow{0};       // one bit a sound: connected, and its sample kept
    std::atomic<Clock::rep> callSince{kNoCall};  // when the call in progress began
    std::atomic<std::uint32_t> wakeups{0};       // counts the thread's reasons to look again

    std::mutex mutex;
    std::condition_variable changed; // the thread's work done, for the player's end
    std::vector<Sample> samples;
    bool connected = false;
    std::optional<Clock::time_point> failedAt;
    Task task = Task::None;
    std::optional<int> alert;
    std::optional<bool> alertOutcome = false;
    bool stopping = false;
    bool gone = false;

    bool valid(int sound) const { return sound >= 0 && sound < static_cast<int>(sounds.size()); }
    std::optional<int> firstWanted() const
    {
        const auto found = std::find(samples.begin(), samples.end(), Sample::Wanted);
        if (found == samples.end())
            return std::nullopt;
        return static_cast<int>(found - samples.begin());
    }
    bool backingOff(Clock::time_point at) const { return failedAt && at < *failedAt + limits.backOff; }

    void wake()
    {
        wakeups.fetch_add(1);
        wakeups.notify_one();
    }

    // Sets what heard() reads, after each change of the connection or of a sample.
    void publish()
    {
        std::uint64_t kept = 0;
        for (std::size_t sound = 0; sound < samples.size() && sound < 64; ++sound)
            if (connected && samples[sound] == Sample::Kept)
                kept |= std::uint64_t(1) << sound;
        keptNow = kept;
    }

    // Runs a call into the server without the lock.
    template <typename Call>
    auto call(std::unique_lock<std::mutex>& lock, Task what, Call&& run)
    {
        task = what;
        callSince = now().time_since_epoch().count();
        lock.unlock();
        const auto result = run();
        lock.lock();
        callSince = kNoCall;
        task = Task::None;
        changed.notify_all();
        return result;
    }

    // What was waiting is not heard: a sound kept back until the server returns would come
    // long after its moment.
    void dropWaiting()
    {
        waiting = -1;
        if (alert) {
            alert.reset();
            alertOutcome = false;
        }
    }

    void serverFailed(std::unique_lock<std::mutex>& lock)
    {
        connected = false;
        publish();
        failedAt = now();
        dropWaiting();
        call(lock, Task::Connecting, [this] {
            output->disconnect();
            return true;
        });
    }

    void connect(std::unique_lock<std::mutex>& lock)
    {
        if (!call(lock, Task::Connecting, [this] { return output->connect(); })) {
            connected = false;
            failedAt = now();
            dropWaiting();
            return;
        }
        connected = true;
        failedAt.reset();
        // A new connection keeps nothing of the last one's, and a sample that could not be
        // read then may be there now.
        for (Sample& sample : samples)
            if (sample != Sample::Unwanted)
                sample = Sample::Wanted;
        publish();
    }

    void cache(std::unique_lock<std::mutex>& lock, int sound)
    {
        const SoundOutput::Result result =
            call(lock, Task::Caching, [this, sound] { return output->cache(sounds[sound]); });
        if (result == SoundOutput::Result::ServerFailed)
            serverFailed(lock);
        else
            samples[sound] = result == SoundOutput::Result::Done ? Sample::Kept : Sample::Failed;
        publish();
    }

    // False when the sound did not start.
    bool play(std::unique_lock<std::mutex>& lock, int sound)
    {
        if (samples[sound] == Sample::Failed)
            return false;
        const SoundOutput::Result result =
            call(lock, Task::Playing, [this, sound] { return output->play(sounds[sound]); });
        if (result == SoundOutput::Result::ServerFailed)
            serverFailed(lock);
        else if (result == SoundOutput::Result::SoundFailed) {
            samples[sound] = Sample::Failed;
            publish();
        }
        return result == SoundOutput::Result::Done;
    }

    // A sound to play; or, before any connection failed, a sample to keep.
    bool needsServer() const { return waiting >= 0 || alert || (firstWanted() && !failedAt); }

    // Waits for a reason to look again that came after `seen`, without the lock.
    void sleep(std::unique_lock<std::mutex>& lock, std::uint32_t seen)
    {
        lock.unlock();
        wakeups.wait(seen);
        lock.lock();
    }
};

SoundPlayer::SoundPlayer(std::unique_ptr<SoundOutput> output, std::vector<Sound> sounds, Limits limits,
                         std::function<Clock::time_point()> now)
    : shared_(std::make_shared<Shared>(std::move(output), std::move(sounds), limits, std::move(now)))
    , thread_(&SoundPlayer::serve, shared_)
{
}

SoundPlayer::~SoundPlayer()
{
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake();
    // An idle thread only has to let the output go, which takes no server's answer; a thread
    // inside a call may be stuck there for as long as the server keeps silent.
    const bool idle = shared_->task == Task::None
        && shared_->changed.wait_for(lock, std::chrono::seconds(1), [this] { return shared_->gone; });
    lock.unlock();
    if (idle)
        thread_.join();
    else
        thread_.detach();
}

void SoundPlayer::serve(const std::shared_ptr<Shared>& shared)
{
    Shared& s = *shared;
    std::unique_lock lock(s.mutex);
    for (;;) {
        // Read before looking, so that a reason given while looking is not slept through.
        const std::uint32_t seen = s.wakeups.load();
        if (s.stopping)
            break;
        if (!s.connected) {
            if (s.backingOff(s.now())) {
                s.dropWaiting();
                // Looked for again by the first sound after the back-off, not before: a server
                // that is not there costs nothing while nothing is played.
                s.sleep(lock, seen);
                continue;
            }
            if (!s.needsServer()) {
                s.sleep(lock, seen);
                continue;
            }
            s.connect(lock);
            continue;
        }
        if (s.alert) {
            const int sound = *s.alert;
            s.alert.reset();
            const bool started = s.play(lock, sound);
            // A newer alert handed over meanwhile has its own outcome to come.
            if (!s.alert)
                s.alertOutcome = started;
            continue;
        }
        if (const int sound = s.waiting.exchange(-1); sound >= 0) {
            s.play(lock, sound);
            continue;
        }
        if (const std::optional<int> sound = s.firstWanted()) {
            s.cache(lock, *sound);
            continue;
        }
        s.sleep(lock, seen);
    }
    lock.unlock();
    s.output.reset();
    lock.lock();
    s.gone = true;
    s.changed.notify_all();
}

void SoundPlayer::load(const std::vector<int>& sounds)
{
    const std::lock_guard lock(shared_->mutex);
    for (int sound : sounds)
        if (shared_->valid(sound) && shared_->samples[sound] == Sample::Unwanted)
            shared_->samples[sound] = Sample::Wanted;
    shared_->wake();
}

void SoundPlayer::play(int sound)
{
    if (!shared_->valid(sound))
        return;
    shared_->waiting = sound;
    shared_->wake();
}

void SoundPlayer::playAlert(int sound)
{
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->valid(sound)) {
        shared_->alertOutcome = false;
        return;
    }
    shared_->alert = sound;
    shared_->alertOutcome.reset();
    shared_->wake();
}

std::optional<bool> SoundPlayer::alertStarted() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->alertOutcome;
}

bool SoundPlayer::heard(int sound) const
{
    const Shared& s = *shared_;
    if (!s.valid(sound) || sound >= 64 || !(s.keptNow.load() & (std::uint64_t(1) << sound)))
        return false;
    const Clock::rep since = s.callSince.load();
    return since == Shared::kNoCall || s.now() - Clock::time_point(Clock::duration(since)) <= s.limits.overdue;
}

bool SoundPlayer::idle() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->task == Task::None && shared_->waiting < 0 && !shared_->alert
        && !(shared_->connected && shared_->firstWanted());
}

bool SoundPlayer::settled() const
{
    const std::lock_guard lock(shared_->mutex);
    const Shared& s = *shared_;
    if (s.task == Task::Connecting || s.task == Task::Caching)
        return false;
    if (s.connected)
        return !s.firstWanted();
    // Not connected: settled once a connection has been tried and failed, or none is wanted.
    return s.failedAt.has_value() || !s.firstWanted();
}
