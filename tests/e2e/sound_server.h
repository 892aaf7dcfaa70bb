// A private PulseAudio server for a test, and a recording of what it plays.
#pragma once

#include "process.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brindel::e2e {

// A private PulseAudio server with one null sink, in a folder of its own, for the test's life.
// `extraArgs` go to the server as they are; `sinkArgs` to its null sink ("rate=44100", say).
class SoundServer {
public:
    explicit SoundServer(const std::vector<std::string>& extraArgs = {}, const std::string& sinkArgs = {});
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Stops the server where it stands, connections open and unanswered, and lets it go on.
    void freeze();
    void thaw();

    std::string socketPath() const { return m_folder + "/native"; }
    std::string address() const { return "unix:" + socketPath(); }
    std::map<std::string, std::string> clientEnv() const { return {{"PULSE_SERVER", address()}}; }
    // pactl's exit code, run against this server.
    int pactl(const std::vector<std::string>& args) const;
    std::string pactlOutput(const std::vector<std::string>& args) const;

private:
    std::string m_folder;
    std::unique_ptr<Process> m_server;
};

// What the server's sink plays, as heard at its monitor: 16-bit stereo, interleaved, at `rate`.
class Recording {
public:
    Recording(const SoundServer& server, int rate);
    ~Recording();
    // Everything recorded so far, and when (steady clock) its first sample was heard: the
    // recorder writes as it hears, so the recording ends about now.
    std::vector<short> samples(std::chrono::steady_clock::time_point* began = nullptr) const;
    int rate() const { return m_rate; }

private:
    int m_rate;
    std::unique_ptr<Process> m_recorder;
};

} // namespace brindel::e2e
