#pragma once

#include "BusCheck.h"

#include <functional>
#include <optional>
#include <string>

// The environment that tells Qt's accessibility bridge where its buses are.
struct BusAddresses {
    std::optional<std::string> session;        // DBUS_SESSION_BUS_ADDRESS
    std::optional<std::string> accessibility;  // AT_SPI_BUS_ADDRESS
    bool operator==(const BusAddresses&) const = default;
};

// What the desktop around offers, asked only as far as needed.
struct BusSurroundings {
    std::function<BusAnswer(const std::string& address)> check;
    // The accessibility bus address the desktop publishes (on X11, on the root window).
    std::function<std::optional<std::string>()> publishedAccessibilityBus;
    // The per-user bus a client finds without an address, when its socket exists.
    std::optional<std::string> userBus;
    // Whether a client without an address can start a bus of its own (dbus-launch).
    bool canLaunchBus = false;
};

// An address on which every client fails at once.
extern const char* const kNoBus;

// The addresses start-up hands to Qt so that it never waits on a bus that does not answer:
// unchanged when the buses answer; otherwise no session bus, and the accessibility bus the
// desktop publishes when that one answers, so that a screen reader still reaches the game.
BusAddresses chooseBuses(const BusAddresses& given, const BusSurroundings& around);

// Reads the environment, chooses as above and writes the choice back. Call before the
// application object exists: Qt reads these once, at its first use of a bus. True when the
// accessibility bus is now named outright.
bool settleBuses();
