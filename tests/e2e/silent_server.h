// SilentServer: a Unix socket that accepts every connection and never says a word, as a sound
// server or a session bus does once it has stopped answering.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace brindel::e2e {

class SilentServer {
public:
    // Listens in a fresh folder of its own; throws std::runtime_error when it cannot.
    SilentServer();
    // Closes every connection it accepted, and the socket.
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string path() const { return m_folder + "/socket"; }
    int connections() const { return m_accepted; }  // accepted so far

private:
    void serve();

    std::string m_folder;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

} // namespace brindel::e2e
