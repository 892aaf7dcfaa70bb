// Process: a child program owned by a test, its stdout and stderr captured to a file, terminated if still alive on destruction.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brindel::e2e {

class Process {
public:
    // Starts `program` (looked up in PATH when it has no slash) with `args`, the test's own
    // environment overlaid with `env`. `inheritFd` stays open across exec when not -1.
    // Throws std::runtime_error if the program cannot be started.
    Process(const std::string& program, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env = {}, int inheritFd = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool running();
    // Exit code, 128 + signal number after a signal death, nullopt if still running after `limit`.
    std::optional<int> waitExit(std::chrono::milliseconds limit);
    // SIGTERM, then SIGKILL if it has not gone after `grace`; returns the exit code as waitExit does.
    int terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

    std::string output() const;  // everything written to stdout and stderr so far
    const std::string& outputPath() const { return m_outputPath; }
    int pid() const { return m_pid; }

private:
    bool reap(bool block);

    int m_pid = -1;
    std::optional<int> m_exitCode;
    std::string m_outputPath;
};

// Every thread's stack of a running process, as gdb reads it (the process stops meanwhile),
// or why there are none.
std::string threadStacks(int pid);
// The first line of /proc/loadavg: how busy the machine was when something went wrong.
std::string loadAverage();

} // namespace brindel::e2e
