#include "xvfb_server.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace brindel::e2e {

namespace {

// Owns one end of a pipe so every exit path closes it.
struct Fd {
    int value = -1;
    ~Fd() { reset(); }
    void reset()
    {
        if (value >= 0)
            close(value);
        value = -1;
    }
};

} // namespace

XvfbServer::XvfbServer(std::chrono::milliseconds startLimit)
{
    // -displayfd lets Xvfb choose a free display itself and write its number once it listens,
    // so parallel test runs never race for a fixed display or poll for the socket.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed: " + std::string(std::strerror(errno)));
    Fd readEnd{fds[0]};
    Fd writeEnd{fds[1]};

    m_process = std::make_unique<Process>(
        "Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(writeEnd.value), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp", "-noreset"},
        std::map<std::string, std::string>{}, writeEnd.value);
    // Only the server may hold the write end now, so its death shows up as end of file.
    writeEnd.reset();

    const auto deadline = std::chrono::steady_clock::now() + startLimit;
    std::string received;
    while (received.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waitFor{readEnd.value, POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&waitFor, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            throw std::runtime_error("Xvfb did not report a display in time:\n" + m_process->output());
        char buffer[32];
        const ssize_t got = read(readEnd.value, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw std::runtime_error("Xvfb exited during start-up:\n" + m_process->output());
        received.append(buffer, std::size_t(got));
    }
    m_display = ":" + received.substr(0, received.find('\n'));
}

} // namespace brindel::e2e
