// A game played on the real program, timed on the screen: the machine's pacing, the answer to
// the player's clicks, and what the program costs while it holds a step lit.
#pragma once

#include "listened_board.h"

#include <string>
#include <vector>

namespace brindel::bench {

struct GameFigures {
    std::vector<double> stepErrorMs;        // lighting to next lighting, less the speed's pause
    std::vector<double> leadErrorMs;        // machine's indicator to the first lighting, less 1000
    std::vector<double> afterRepetitionErrorMs;  // last click's lighting to the cell cleared, and
                                                 // that to the machine's indicator, each less 1000
    std::vector<double> clickToScreenMs;    // button release to the cell lit on screen
    std::vector<double> pauseCpuMs;         // during a step pause, per second of it
    std::vector<double> pauseTicks;
    std::vector<double> pauseContextSwitches;
    long peakKb = -1;                       // peak resident size after `peakAfterRound` rounds
    Onsets showOnsets, answerOnsets;        // with the board's sounds on: lighting to sound
    std::string lastShowHeard;              // the last show's steps, each with its onset
    std::string soundServer;                // the server the sounds were heard at
};

struct GamePlan {
    int speedPosition = 1;    // 1, 2 or 3: 2000, 1200 or 700 ms
    int rounds = 3;           // the player repeats shows of 1 to `rounds` steps
    bool measurePauses = false;
    int peakAfterRound = 0;   // 0: no memory figure
    bool cellSounds = false;  // the board's sounds on, heard at a private server's output
};

// Throws std::runtime_error when the game does not go as a player expects.
GameFigures playGame(const GamePlan& plan);

} // namespace brindel::bench
