// What the compared programs cost while they wait for the player: all of them started on one
// display and left alone, so they are measured over the same seconds.
#pragma once

#include "process_stats.h"
#include "programs.h"

#include <chrono>
#include <string>
#include <vector>

namespace brindel::bench {

struct IdleSample {
    CpuUse used;
    long peakKb = 0;  // peak resident size after start and the wait
};

// One sample per program, in the order given. Throws std::runtime_error if one does not map.
std::vector<IdleSample> measureIdle(const std::vector<Program>& programs, const std::string& display,
                                    std::chrono::seconds wait);

} // namespace brindel::bench
