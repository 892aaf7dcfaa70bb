/*
 * Starts the programs one after another on a shared display, then takes the difference of two CPU
 * readings around a common wait.
 */
#include "idle_bench.h"

#include "screen_watch.h"

#include <memory>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace brindel::bench {

std::vector<IdleSample> measureIdle(const std::vector<Program>& programs, const std::string& display,
                                    std::chrono::seconds wait)
{
    ScreenWatch watch(display);
    std::vector<std::unique_ptr<e2e::Process>> running;
    for (const Program& program : programs) {
        // The next program starts after this one's window has mapped, so a missing window can be
        // put down to the right program.
        running.push_back(start(program, display));
        if (!watch.nextMapping(Clock::now() + 30s))
            throw std::runtime_error(program.name + ": no window mapped:\n" + running.back()->output());
    }
    // Past the start-up and its late work (the first paint, the accessibility bridge).
    std::this_thread::sleep_for(2s);
    std::vector<CpuUse> before;
    for (const auto& process : running)
        before.push_back(cpuUse(process->pid()));
    std::this_thread::sleep_for(wait);
    std::vector<IdleSample> samples;
    // Read before the programs are terminated. CPU use is the difference over the wait, but the
    // peak also covers the start-up.
    for (std::size_t i = 0; i < running.size(); ++i)
        samples.push_back({cpuUse(running[i]->pid()) - before[i], peakResidentKb(running[i]->pid())});
    for (const auto& process : running)
        process->terminate();
    return samples;
}

} // namespace brindel::bench
