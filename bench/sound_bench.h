// What the game's sounds cost the window, and how soon the failure's bell is heard.
#pragma once

#include <string>
#include <vector>

namespace brindel::bench {

struct PlayHold {
    std::vector<double> answeringUs; // each play() of a cell, the server answering
    std::vector<double> frozenUs;    // each play() of a cell, the server stopped where it stands
    // The control: 2 µs of the window's own work right after each play, the server answering.
    // What holds it is the machine (a sound server's real-time threads, the other programs),
    // not the hand-over.
    std::vector<double> ownWorkUs;
};

// The board's sounds handed over every 2 ms for `seconds`, as fast as no show plays them, so
// that most find the player inside a call; then as long again with the server stopped.
PlayHold measurePlayHold(int seconds);

// A wrong click (XTEST) to the bell's start at the server's output, in ms: one failure per
// round, the game started as a player starts it.
std::vector<double> measureBellOnsets(int rounds, int& unheard);

} // namespace brindel::bench
