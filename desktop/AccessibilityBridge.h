#pragma once

// Qt 6.4's accessibility bridge, handed an accessibility bus outright (AT_SPI_BUS_ADDRESS),
// connects to it and announces itself enabled while it is being made, before it listens for
// that announcement: it stays off, and a screen reader never finds the game. This repeats
// the announcement once the bridge listens. Call once the application object exists, and
// only when the bus was named outright; a later Qt that heard it already does nothing more.
void wakeAccessibilityBridge();
