/*
 * Takes connections on a Unix socket in a temporary folder and leaves them unanswered. The
 * constructor sets up the socket and a stop pipe before it starts the thread, which polls both in
 * serve(). The destructor writes to the pipe, joins the thread, and closes the descriptors only
 * then, since the thread uses them until it ends.
 */
#include "silent_server.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace brindel::e2e {

SilentServer::SilentServer()
{
    std::string folder = "/tmp/brindel-silent-XXXXXX";
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a folder for the silent server");
    m_folder = folder;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path();
    // sun_path must hold the closing NUL as well, so a path exactly as long as the array is
    // refused.
    if (socketPath.size() >= sizeof address.sun_path)
        throw std::runtime_error("the silent server's path is too long");
    std::strcpy(address.sun_path, socketPath.c_str());
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || listen(m_listener, 16) != 0 || pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("the silent server cannot listen: " + std::string(std::strerror(errno)));
    m_thread = std::thread(&SilentServer::serve, this);
}

SilentServer::~SilentServer()
{
    [[maybe_unused]] auto ignored = write(m_stop[1], "x", 1);
    m_thread.join();
    close(m_stop[0]);
    close(m_stop[1]);
    close(m_listener);
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

void SilentServer::serve()
{
    std::vector<int> accepted;
    for (;;) {
        pollfd watched[2] = {{m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // A signal leaves no revents set, so the loop simply polls again.
        if (poll(watched, 2, -1) < 0 && errno != EINTR)
            break;
        // Looked at before the listener: once told to stop, the thread accepts nothing more.
        if (watched[1].revents)
            break;
        if (watched[0].revents & POLLIN) {
            const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                // Held open and never read: the client's requests go unanswered.
                accepted.push_back(connection);
                ++m_accepted;
            }
        }
    }
    for (const int connection : accepted)
        close(connection);
}

} // namespace brindel::e2e
