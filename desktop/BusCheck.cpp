/*
 * Speaks just enough of the D-Bus protocol over a raw Unix socket to learn whether a bus responds.
 * checkBus parses the address list, turns an entry into a socket address and connects; the first
 * connection made goes to greet, whose answer is final. One deadline, fixed at the start, is
 * handed down to every wait, so the limit covers the whole conversation and not each step. The
 * socket is non-blocking, and waiting for the peer happens in waitFor.
 */
#include "BusCheck.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One alternative of the list: "unix:path=/run/bus,guid=ab" gives transport "unix" and the keys
// path and guid.
struct AddressEntry {
    std::string transport;
    std::map<std::string, std::string> keys;
};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string unescaped(const std::string& value)
{
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Both digits must lie inside the value, so a cut-off "%2" or a malformed "%zz" is copied
        // as it stands. "%2f" gives 2 * 16 + 15 = 47, a slash.
        if (value[i] == '%' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
            result += char(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
            i += 2;
        } else {
            result += value[i];
        }
    }
    return result;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        // On the last piece `at` is npos, and the huge count that results is clamped by substr to
        // the rest of the text. Empty pieces are kept: "a;;b" gives three parts, and an empty text
        // gives one.
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

std::vector<AddressEntry> parseAddress(const std::string& address)
{
    std::vector<AddressEntry> entries;
    for (const std::string& text : split(address, ';')) {
        if (text.empty())
            continue;
        AddressEntry entry;
        const std::size_t colon = text.find(':');
        // Without a colon the count is npos, so the whole text becomes the transport and no keys
        // are read.
        entry.transport = text.substr(0, colon);
        if (colon != std::string::npos) {
            for (const std::string& pair : split(text.substr(colon + 1), ',')) {
                const std::size_t equals = pair.find('=');
                // Values are unescaped only after splitting, so an escaped comma or semicolon
                // stays part of its value. A pair without "=" is dropped.
                if (equals != std::string::npos)
                    entry.keys[pair.substr(0, equals)] = unescaped(pair.substr(equals + 1));
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

// The socket a client would connect to for this entry; nothing when the entry is not a
// Unix socket a client can name.
std::optional<sockaddr_un> unixSocketOf(const AddressEntry& entry, socklen_t& length)
{
    if (entry.transport != "unix")
        return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path;
    bool abstract = false;
    if (const auto found = entry.keys.find("path"); found != entry.keys.end()) {
        path = found->second;
    } else if (const auto found = entry.keys.find("abstract"); found != entry.keys.end()) {
        path = found->second;
        abstract = true;
    } else if (const auto found = entry.keys.find("runtime"); found != entry.keys.end() && found->second == "yes") {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return std::nullopt;
        path = std::string(runtime) + "/bus";
    } else {
        return std::nullopt;
    }
    const std::size_t offset = abstract ? 1 : 0;
    // A path needs room for its closing zero, an abstract name for its leading one.
    if (path.empty() || path.size() + offset >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // An abstract name is measured by this length alone, so a surplus zero would name another
    // socket. Past the offset of sun_path, the path "/run/bus" counts 8 + 1 bytes and the abstract
    // name "bus" 1 + 3.
    length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return address;
}

// Waits for the socket to be ready for `events` until the deadline; false on timeout.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{fd, events, 0};
        // The cast rounds down, so a millisecond is added to keep poll from waking just before the
        // deadline: 299.6 ms left waits 300. After an interruption the loop works out the
        // remaining time afresh.
        const int ready = poll(&watched, 1, int(left.count()) + 1);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

enum class Io { Done, Closed, TimedOut };

Io sendAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE and by
        // default end the program. One call may take only part of the bytes, hence the running
        // count.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return Io::TimedOut;
        } else {
            return Io::Closed;
        }
    }
    return Io::Done;
}

// Reads until `complete` says the bytes so far are enough.
Io receive(int fd, std::string& bytes, const std::function<bool(const std::string&)>& complete,
           Clock::time_point deadline)
{
    // Tested before each wait, so bytes already sufficient cost no wait. What arrives is appended
    // whole and may run past what was asked for.
    while (!complete(bytes)) {
        if (!waitFor(fd, POLLIN, deadline))
            return Io::TimedOut;
        char buffer[512];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            bytes.append(buffer, std::size_t(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return Io::Closed;
    }
    return Io::Done;
}

void appendAligned(std::string& message, std::size_t alignment)
{
    // Counted from the start of the string, which must therefore itself stand at an aligned
    // offset. 13 bytes aligned to 8 become 16.
    while (message.size() % alignment)
        message += '\0';
}

void appendUint32(std::string& message, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        message += char((value >> (8 * i)) & 0xff);
}

// One header field of a method call: its code and a variant holding a string or path.
void appendField(std::string& message, char code, char signature, const std::string& value)
{
    appendAligned(message, 8);
    message += code;
    message += '\1';
    message += signature;
    message += '\0';
    appendAligned(message, 4);
    // The length leaves out the closing zero that follows the text.
    appendUint32(message, std::uint32_t(value.size()));
    message += value;
    message += '\0';
}

// The bus's Hello, which every client sends first, little-endian, serial 1, no body.
std::string helloMessage()
{
    // Byte order, type 1 for a method call, no flags, protocol version 1. With the three integers
    // after it, this makes the 16-byte fixed header.
    std::string message{'l', '\1', '\0', '\1'};
    appendUint32(message, 0);
    appendUint32(message, 1);
    std::string fields;
    // The fields start at offset 16, already aligned to 8, so their own alignment holds.
    fields.assign(16, '\0');
    appendField(fields, '\1', 'o', "/org/freedesktop/DBus");
    appendField(fields, '\2', 's', "org.freedesktop.DBus");
    appendField(fields, '\3', 's', "Hello");
    appendField(fields, '\6', 's', "org.freedesktop.DBus");
    // Neither the 16 filler bytes nor the final padding counts towards the array's length. The
    // four fields end at 30, 61, 78 and 109, each starting on a multiple of 8, so 109 is written
    // and the message grows from 125 to 128 bytes.
    appendUint32(message, std::uint32_t(fields.size() - 16));
    message += fields.substr(16);
    appendAligned(message, 8);
    return message;
}

std::string hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string result;
    // Unsigned, so that a byte above 127 does not become a negative index.
    for (const unsigned char c : text) {
        result += digits[c >> 4];
        result += digits[c & 15];
    }
    return result;
}

// The conversation every client starts with: authentication, then Hello.
BusAnswer greet(int fd, Clock::time_point deadline)
{
    // The protocol wants one zero byte before the first command; it is built separately because a
    // literal beginning with zero would convert to an empty string. The user id goes as the hex of
    // its decimal digits: 1000 is sent as 31303030.
    const std::string auth = std::string(1, '\0') + "AUTH EXTERNAL " + hex(std::to_string(getuid())) + "\r\n";
    if (sendAll(fd, auth, deadline) != Io::Done)
        return BusAnswer::Unreachable;
    std::string reply;
    switch (receive(fd, reply, [](const std::string& bytes) { return bytes.find("\r\n") != std::string::npos; },
                    deadline)) {
    case Io::TimedOut: return BusAnswer::Silent;
    case Io::Closed: return BusAnswer::Unreachable;
    case Io::Done: break;
    }
    // A bus that turns this mechanism down still answers; the client will offer another.
    if (reply.rfind("OK ", 0) != 0)
        return BusAnswer::Answered;
    // BEGIN gets no reply of its own and ends the text phase, so Hello can follow in the same
    // send.
    if (sendAll(fd, "BEGIN\r\n" + helloMessage(), deadline) != Io::Done)
        return BusAnswer::Unreachable;
    std::string message;
    // 16 bytes are a message's fixed header; their content is not examined.
    switch (receive(fd, message, [](const std::string& bytes) { return bytes.size() >= 16; }, deadline)) {
    case Io::TimedOut: return BusAnswer::Silent;
    case Io::Closed: return BusAnswer::Unreachable;
    case Io::Done: break;
    }
    // The reply to Hello, or an error: either way the bus is there and speaking.
    return BusAnswer::Answered;
}

} // namespace

BusAnswer checkBus(const std::string& address, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (const AddressEntry& entry : parseAddress(address)) {
        socklen_t length = 0;
        const std::optional<sockaddr_un> socketAddress = unixSocketOf(entry, length);
        // A client might still reach a bus through an entry that cannot be tried here, so the
        // check stops without a verdict and leaves later entries alone.
        if (!socketAddress)
            return BusAnswer::CannotTell;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return BusAnswer::CannotTell;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&*socketAddress), length) != 0) {
            // Saved first, since close may overwrite errno.
            const int error = errno;
            close(fd);
            // A full queue of connections waiting to be taken: a client would wait in line.
            if (error == EAGAIN)
                return BusAnswer::Silent;
            // As libdbus does, the next entry of the list is tried.
            continue;
        }
        const BusAnswer answer = greet(fd, deadline);
        close(fd);
        return answer;
    }
    // Reached when the list held no entries or each one refused the connection.
    return BusAnswer::Unreachable;
}
