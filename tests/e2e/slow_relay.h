// SlowRelay: a Unix socket that passes every connection on to a real server's socket, byte for
// byte both ways, and can hold the server's answers back a while: a server that has accepted a
// call and takes its time to answer it.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace brindel::e2e {

class SlowRelay {
public:
    using Clock = std::chrono::steady_clock;

    // Listens in a fresh folder of its own; throws std::runtime_error when it cannot.
    explicit SlowRelay(std::string serverPath);
    // Closes every connection, both ends, and the socket.
    ~SlowRelay();
    SlowRelay(const SlowRelay&) = delete;
    SlowRelay& operator=(const SlowRelay&) = delete;

    std::string path() const { return m_folder + "/socket"; }

    // From now on, whatever the server says reaches its client `delay` after the server said
    // it, in order; and the next thing a client says is noted (requestSeen).
    void answerAfter(std::chrono::milliseconds delay);
    // When a client first spoke since the last answerAfter(); nullopt if it has not.
    std::optional<Clock::time_point> requestSeen() const;
    // When anything last passed either way, or was held back; nullopt if nothing ever has.
    std::optional<Clock::time_point> lastTraffic() const;

private:
    void serve();

    std::string m_serverPath;
    std::string m_folder;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<long long> m_delayMs{0};
    std::atomic<bool> m_waitingForRequest{false};
    std::atomic<Clock::rep> m_requestSeen{0};
    std::atomic<Clock::rep> m_lastTraffic{0};
    std::thread m_thread;
};

} // namespace brindel::e2e
