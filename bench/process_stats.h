// What the kernel counts for a running process, summed over all its threads.
#pragma once

#include <chrono>

namespace brindel::bench {

struct CpuUse {
    long ticks = 0;                          // user + system, in clock ticks (/proc/<pid>/stat)
    std::chrono::nanoseconds onCpu{0};       // time on a CPU, from the scheduler (schedstat)
    long contextSwitches = 0;                // voluntary + involuntary
};

CpuUse cpuUse(int pid);
CpuUse operator-(const CpuUse& later, const CpuUse& earlier);
// The peak resident set size (VmHWM) in kB; -1 if the process is gone.
long peakResidentKb(int pid);

} // namespace brindel::bench
