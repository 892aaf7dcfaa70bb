/*
 * Reads a process's CPU time, context switches and peak memory from /proc. The values of cpuUse()
 * are running totals, so a caller takes one before and one after a stretch of work and subtracts
 * them. The ticks come from the process's own stat file, while the other two are summed over the
 * threads alive at the time of the call.
 */
#include "process_stats.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brindel::bench {

namespace {

// A "Name:   value" line of a /proc status file; 0 if absent.
long statusField(const std::filesystem::path& status, const std::string& name)
{
    std::ifstream in(status);
    std::string line;
    // The colon keeps a longer name with the same beginning from matching. stol skips the blanks
    // and stops at the unit: "VmHWM:   1234 kB" gives 1234.
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0)
            return std::stol(line.substr(name.size() + 1));
    return 0;
}

} // namespace

CpuUse cpuUse(int pid)
{
    CpuUse use;
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    {
        std::ifstream in(proc / "stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The command name may hold blanks; the fields after its closing parenthesis do not.
        const auto close = text.rfind(')');
        if (close != std::string::npos) {
            // Skips the parenthesis and the blank after it: "7 (my (x) app) S 1" leaves "S 1".
            std::istringstream fields(text.substr(close + 2));
            std::string field;
            long utime = 0, stime = 0;
            // Fields 1 and 2, the pid and the command name, are already cut off, so counting
            // starts at 3; utime is field 14 and stime 15.
            for (int index = 3; fields >> field; ++index) {
                if (index == 14)
                    utime = std::stol(field);
                if (index == 15) {
                    stime = std::stol(field);
                    break;
                }
            }
            use.ticks = utime + stime;
        }
    }
    // With an error code, a process that is already gone gives an empty loop instead of an
    // exception.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
        std::ifstream in(task.path() / "schedstat");
        long long runNs = 0;
        if (in >> runNs)
            use.onCpu += std::chrono::nanoseconds(runNs);
        use.contextSwitches += statusField(task.path() / "status", "voluntary_ctxt_switches")
                               + statusField(task.path() / "status", "nonvoluntary_ctxt_switches");
    }
    return use;
}

CpuUse operator-(const CpuUse& later, const CpuUse& earlier)
{
    return {later.ticks - earlier.ticks, later.onCpu - earlier.onCpu,
            later.contextSwitches - earlier.contextSwitches};
}

long peakResidentKb(int pid)
{
    const std::filesystem::path status = "/proc/" + std::to_string(pid) + "/status";
    if (!std::filesystem::exists(status))
        return -1;
    // Gives 0, not -1, when the status file exists but has no VmHWM line.
    return statusField(status, "VmHWM");
}

} // namespace brindel::bench
