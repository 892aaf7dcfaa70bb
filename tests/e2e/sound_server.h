// A private PulseAudio server for a test, and a recording of what it plays.
#pragma once

#include "process.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace brindel::e2e {

// A private sound server with one null sink named "null", in a folder of its own, for the
// test's life: PulseAudio, or PipeWire with its PulseAudio layer and WirePlumber, as Debian
// 13's desktop has them. Clients reach either through the PulseAudio protocol. `extraArgs` go
// to PulseAudio as they are; `sinkArgs` to the null sink ("rate=44100", say).
class SoundServer {
public:
    enum class Kind { PulseAudio, PipeWire };
    explicit SoundServer(const std::vector<std::string>& extraArgs = {}, const std::string& sinkArgs = {},
                         Kind kind = Kind::PulseAudio);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Stops the server where it stands, connections open and unanswered, and lets it go on.
    void freeze();
    void thaw();

    std::string socketPath() const { return m_socket; }
    std::string address() const { return "unix:" + socketPath(); }
    std::map<std::string, std::string> clientEnv() const { return {{"PULSE_SERVER", address()}}; }
    // pactl's exit code, run against this server.
    int pactl(const std::vector<std::string>& args) const;
    std::string pactlOutput(const std::vector<std::string>& args) const;
    // How many samples the server keeps whose names begin with `prefix`.
    int samplesKept(const std::string& prefix) const;

private:
    void startPipeWire(const std::string& sinkArgs);

    std::string m_folder;
    std::string m_socket;
    std::vector<std::unique_ptr<Process>> m_helpers; // PipeWire's graph and its session manager
    std::unique_ptr<Process> m_server;               // what clients talk to
};

// What the server's sink plays, as heard at its monitor: 16-bit stereo, interleaved, at `rate`.
class Recording {
public:
    // `latencyMs` is asked of the server for the recording, and so for its sink: the sink
    // renders that far ahead of its clock, and the recorder hears in fragments of about it.
    Recording(const SoundServer& server, int rate, int latencyMs = 10);
    ~Recording();
    // Everything recorded so far.
    std::vector<short> samples() const;
    // When (steady clock) the server played the moment `seconds` into the recording.
    std::chrono::steady_clock::time_point when(double seconds) const;
    int rate() const { return m_rate; }

private:
    void keepTime();

    int m_rate;
    std::unique_ptr<Process> m_recorder;
    // The file's length looked at every 2 ms: when it was looked at, and how many seconds it
    // held. The recorder writes in fragments, so the file trails the server by up to one; and
    // a sink that takes back what it had rendered, to start a new sound at once, hands its
    // monitor that stretch again. So the clock for a moment is read from the looks just after
    // it, at the one taken just as a fragment landed.
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::chrono::steady_clock::time_point, double>> m_looks;
    std::atomic<bool> m_keeping{true};
    std::thread m_clock;
};

} // namespace brindel::e2e
