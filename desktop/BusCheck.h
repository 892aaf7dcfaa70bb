#pragma once

#include <chrono>
#include <string>

// How a D-Bus bus meets a new client.
enum class BusAnswer {
    Answered,     // it authenticated the client and answered its Hello
    Silent,       // it took the connection and then kept silent past the limit
    Unreachable,  // nothing took the connection: a client fails at once
    CannotTell,   // an address this check does not speak (tcp, autolaunch...)
};

// Connects to the bus at a D-Bus address (a list, tried in order as libdbus does), then
// authenticates and says Hello as any client does, all within `limit`.
BusAnswer checkBus(const std::string& address, std::chrono::milliseconds limit);
