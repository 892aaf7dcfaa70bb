#pragma once

#include <optional>
#include <string>

// The accessibility bus's address as the desktop publishes it on the X root window
// (AT_SPI_BUS, set by the accessibility bus launcher); nothing without an X display or
// without the property. Needs no application object: it opens a connection of its own.
std::optional<std::string> publishedAccessibilityBus();
