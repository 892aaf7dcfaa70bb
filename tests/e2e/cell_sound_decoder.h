// Tells which cell a board sound stands for, knowing only the scheme: the row by its pitch,
// four notes from C6 at the top down to C5; the column by where it stands between the ears,
// from far left to far right.
#pragma once

#include "game_session.h"

#include <string>
#include <vector>

namespace brindel::e2e {

// One sound in a recording: when it begins, in seconds from the recording's start, and the
// cell it was decoded as. `balanceDb` is how much louder the left ear heard it.
struct HeardSound {
    double start = 0, end = 0;
    Cell cell;
    double balanceDb = 0;
};

// The sounds in interleaved 16-bit stereo at `rate`, in order: anything above a quiet floor,
// with gaps under 30 ms inside one sound.
std::vector<HeardSound> decodeCellSounds(const std::vector<short>& samples, int rate);

std::string describe(const std::vector<HeardSound>& sounds);

} // namespace brindel::e2e
