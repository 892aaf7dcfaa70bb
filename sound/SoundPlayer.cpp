#include "SoundPlayer.h"

#include <algorithm>
#include <condition_variable>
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

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Sample> samples;
    bool connected = false;
    std::optional<Clock::time_point> failedAt;
    Task task = Task::None;
    std::optional<Clock::time_point> callSince;
    std::optional<int> waiting, alert;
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

    // Runs a call into the server without the lock.
    template <typename Call>
    auto call(std::unique_lock<std::mutex>& lock, Task what, Call&& run)
    {
        task = what;
        callSince = now();
        lock.unlock();
        const auto result = run();
        lock.lock();
        callSince.reset();
        task = Task::None;
        changed.notify_all();
        return result;
    }

    // What was waiting is not heard: a sound kept back until the server returns would come
    // long after its moment.
    void dropWaiting()
    {
        waiting.reset();
        if (alert) {
            alert.reset();
            alertOutcome = false;
        }
    }

    void serverFailed(std::unique_lock<std::mutex>& lock)
    {
        connected = false;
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
    }

    void cache(std::unique_lock<std::mutex>& lock, int sound)
    {
        const SoundOutput::Result result =
            call(lock, Task::Caching, [this, sound] { return output->cache(sounds[sound]); });
        if (result == SoundOutput::Result::ServerFailed)
            serverFailed(lock);
        else
            samples[sound] = result == SoundOutput::Result::Done ? Sample::Kept : Sample::Failed;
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
        else if (result == SoundOutput::Result::SoundFailed)
            samples[sound] = Sample::Failed;
        return result == SoundOutput::Result::Done;
    }

    // A sound to play; or, before any connection failed, a sample to keep.
    bool needsServer() const { return waiting || alert || (firstWanted() && !failedAt); }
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
    shared_->changed.notify_all();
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
    while (!s.stopping) {
        if (!s.connected) {
            if (s.backingOff(s.now())) {
                s.dropWaiting();
                // Looked for again by the first sound after the back-off, not before: a server
                // that is not there costs nothing while nothing is played.
                s.changed.wait(lock);
                continue;
            }
            if (!s.needsServer()) {
                s.changed.wait(lock);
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
        if (s.waiting) {
            const int sound = *s.waiting;
            s.waiting.reset();
            s.play(lock, sound);
            continue;
        }
        if (const std::optional<int> sound = s.firstWanted()) {
            s.cache(lock, *sound);
            continue;
        }
        s.changed.wait(lock);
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
    shared_->changed.notify_all();
}

void SoundPlayer::play(int sound)
{
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->valid(sound))
        return;
    shared_->waiting = sound;
    shared_->changed.notify_all();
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
    shared_->changed.notify_all();
}

std::optional<bool> SoundPlayer::alertStarted() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->alertOutcome;
}

bool SoundPlayer::heard(int sound) const
{
    const std::lock_guard lock(shared_->mutex);
    const Shared& s = *shared_;
    if (!s.valid(sound) || !s.connected || s.samples[sound] != Sample::Kept)
        return false;
    return !(s.callSince && s.now() - *s.callSince > s.limits.overdue);
}

bool SoundPlayer::idle() const
{
    const std::lock_guard lock(shared_->mutex);
    return shared_->task == Task::None && !shared_->waiting && !shared_->alert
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
