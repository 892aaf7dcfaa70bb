/*
 * Passes bytes between clients and a real server, on one thread that polls the listener, a stop
 * pipe and both ends of each link. Requests go to the server at once; answers are queued with a
 * due time and sent to the client when it comes. The test's thread reaches the relay's only
 * through atomics: answerAfter() sets the delay and arms the request note, and requestSeen() and
 * lastTraffic() read back steady clock ticks. The destructor wakes the thread through the pipe and
 * joins it before closing what it uses.
 */
#include "slow_relay.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace brindel::e2e {

namespace {

sockaddr_un addressOf(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        throw std::runtime_error("a socket path is too long: " + path);
    std::strcpy(address.sun_path, path.c_str());
    return address;
}

// Sends the whole buffer, going on after a partial send or a signal; false means the peer is gone
// or the send failed. MSG_NOSIGNAL turns a vanished peer into an error, where SIGPIPE would by
// default end the test process.
bool sendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// One client's connection and the relay's own to the server, with what the server said that
// has not reached the client yet.
struct Link {
    int client = -1, server = -1;
    struct Held {
        SlowRelay::Clock::time_point due;
        std::string bytes;
    };
    std::deque<Held> held;

    void close()
    {
        ::close(client);
        ::close(server);
        // A client of -1 marks the link as dead; serve() sweeps such links out at the end of the
        // round.
        client = server = -1;
    }
};

} // namespace

SlowRelay::SlowRelay(std::string serverPath)
    : m_serverPath(std::move(serverPath))
{
    std::string folder = "/tmp/brindel-relay-XXXXXX";
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a folder for the relay");
    m_folder = folder;
    const sockaddr_un address = addressOf(path());
    // Called for its length check alone: serve() builds this address again on its own thread,
    // where an exception would end the process.
    addressOf(m_serverPath);
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 16) != 0 || pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("the relay cannot listen: " + std::string(std::strerror(errno)));
    m_thread = std::thread(&SlowRelay::serve, this);
}

SlowRelay::~SlowRelay()
{
    [[maybe_unused]] auto ignored = write(m_stop[1], "x", 1);
    m_thread.join();
    close(m_stop[0]);
    close(m_stop[1]);
    close(m_listener);
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

void SlowRelay::answerAfter(std::chrono::milliseconds delay)
{
    // The flag goes up last. Were it raised first, the relay's thread could note a request that
    // this zero then wiped out.
    m_requestSeen = 0;
    m_delayMs = delay.count();
    m_waitingForRequest = true;
}

std::optional<SlowRelay::Clock::time_point> SlowRelay::requestSeen() const
{
    // Read once into a local, so the test for zero and the value returned are of the same moment.
    // Zero stands for "not yet".
    const Clock::rep seen = m_requestSeen;
    if (seen == 0)
        return std::nullopt;
    return Clock::time_point(Clock::duration(seen));
}

std::optional<SlowRelay::Clock::time_point> SlowRelay::lastTraffic() const
{
    const Clock::rep last = m_lastTraffic;
    if (last == 0)
        return std::nullopt;
    return Clock::time_point(Clock::duration(last));
}

void SlowRelay::serve()
{
    std::vector<Link> links;
    char buffer[65536];
    for (;;) {
        // Wake for the next held answer that falls due, if any.
        int timeoutMs = -1;
        const Clock::time_point now = Clock::now();
        for (const Link& link : links)
            if (!link.held.empty()) {
                // Rounded up, since poll counts whole milliseconds: 0.4 ms left becomes 1, where 0
                // would make the loop spin until the answer fell due. The front alone matters,
                // because answers leave in order even if a later one has a shorter delay.
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(link.held.front().due - now).count();
                // A negative timeout means none chosen yet. An overdue answer gives 0, and the
                // shortest wait of all links wins.
                timeoutMs = timeoutMs < 0 ? int(std::max<long long>(wait, 0)) : std::min(timeoutMs, int(std::max<long long>(wait, 0)));
            }
        std::vector<pollfd> watched{{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // Two entries a link, after the first two: link 0 has 2 and 3, link 1 has 4 and 5. The
        // loop below finds them by that sum.
        for (const Link& link : links) {
            watched.push_back({link.client, POLLIN, 0});
            watched.push_back({link.server, POLLIN, 0});
        }
        if (poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        if (watched[1].revents)
            break;
        // A link accepted below was not among those polled: it is read from the next round on.
        const std::size_t polled = links.size();
        if (watched[0].revents & POLLIN) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = addressOf(m_serverPath);
            if (client >= 0 && server >= 0
                && connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                links.push_back({client, server, {}});
            } else {
                // The client finds its server gone, as it would without the relay.
                if (client >= 0)
                    close(client);
                if (server >= 0)
                    close(server);
            }
        }
        for (std::size_t i = 0; i < polled; ++i) {
            Link& link = links[i];
            const pollfd& fromClient = watched[2 + 2 * i];
            const pollfd& fromServer = watched[3 + 2 * i];
            bool open = true;
            // A hang-up or error is read too: recv then gives 0 or less, which closes the link.
            if (fromClient.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t got = recv(link.client, buffer, sizeof buffer, 0);
                // The exchange takes the flag down as it reads it, so only the first request after
                // answerAfter() is noted.
                if (got > 0 && m_waitingForRequest.exchange(false))
                    m_requestSeen = Clock::now().time_since_epoch().count();
                open = got > 0 && sendAll(link.server, buffer, std::size_t(got));
            }
            if (open && (fromServer.revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t got = recv(link.server, buffer, sizeof buffer, 0);
                if (got > 0)
                    link.held.push_back(
                        {Clock::now() + std::chrono::milliseconds(m_delayMs.load()), std::string(buffer, std::size_t(got))});
                open = got > 0;
            }
            // With no delay, an answer queued just above is already due and goes out in this same
            // round.
            while (open && !link.held.empty() && link.held.front().due <= Clock::now()) {
                open = sendAll(link.client, link.held.front().bytes.data(), link.held.front().bytes.size());
                link.held.pop_front();
            }
            // A held answer counts as traffic in each round, so lastTraffic() keeps moving while
            // one waits.
            if ((fromClient.revents | fromServer.revents) != 0 || !link.held.empty())
                m_lastTraffic = Clock::now().time_since_epoch().count();
            if (!open)
                link.close();
        }
        // Swept only after the loop, as erasing inside it would shift links away from their
        // entries in watched.
        links.erase(std::remove_if(links.begin(), links.end(), [](const Link& link) { return link.client < 0; }),
                    links.end());
    }
    for (Link& link : links)
        link.close();
}

} // namespace brindel::e2e
