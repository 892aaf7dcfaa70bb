// XvfbServer: a private 1024x768x24 Xvfb on a display it picks itself, stopped on destruction.
#pragma once

#include "process.h"

#include <chrono>
#include <memory>
#include <string>

namespace brindel::e2e {

class XvfbServer {
public:
    // Returns once the server accepts connections; throws std::runtime_error (with Xvfb's own
    // output) if it has not reported its display within `startLimit`.
    explicit XvfbServer(std::chrono::milliseconds startLimit = std::chrono::seconds(30));
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    std::string display() const { return m_display; }  // ":N"
    Process& process() { return *m_process; }

private:
    std::unique_ptr<Process> m_process;
    std::string m_display;
};

} // namespace brindel::e2e
