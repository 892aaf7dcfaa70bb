/*
 * Times program starts by what appears on the screen. prepare() starts a program once and keeps a
 * picture of its finished window; run() starts it again and waits until the window looks the same,
 * so prepare() has to come first for each program name. Both clear the shared watch before
 * starting, or a window of the previous program could be taken for the new one.
 */
#include "startup_bench.h"

#include "process_stats.h"

#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace brindel::bench {

namespace {

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

StartupBench::StartupBench(const std::string& display)
    : m_display(display)
    , m_x(display)
    , m_watch(display)
{
}

void StartupBench::prepare(const Program& program)
{
    m_watch.clear();
    auto process = start(program, m_display);
    const auto mapping = m_watch.nextMapping(Clock::now() + 30s);
    if (!mapping)
        throw std::runtime_error(program.name + ": no window mapped:\n" + process->output());
    // Long enough for any late drawing to have landed.
    std::this_thread::sleep_for(1500ms);
    m_settled[program.name] = m_x.grab(m_x.clientRect(mapping->window));
    process->terminate();
}

StartSample StartupBench::run(const Program& program)
{
    // Throws std::out_of_range if this name has not been prepared.
    const QImage& settled = m_settled.at(program.name);
    m_watch.clear();
    // Read before start(), so creating the process counts as part of the start-up.
    const Clock::time_point exec = Clock::now();
    auto process = start(program, m_display);
    const auto mapping = m_watch.nextMapping(exec + 30s);
    if (!mapping)
        throw std::runtime_error(program.name + ": no window mapped:\n" + process->output());
    StartSample sample;
    sample.mappedMs = msBetween(exec, mapping->at);
    const QRect client = m_x.clientRect(mapping->window);
    const Clock::time_point deadline = Clock::now() + 10s;
    for (;;) {
        const auto burst = m_watch.nextBurst(deadline);
        if (!burst)
            throw std::runtime_error(program.name + ": the window never showed its settled picture");
        if (burst->window != mapping->window)
            continue;
        // A half-drawn window does not match, and the loop waits for the next burst.
        if (m_x.grab(client) == settled) {
            // Uses the last drawing's arrival, not the time of the grab: drawn at 120 ms and found
            // quiet at 123 ms, it counts as 120.
            sample.frameMs = msBetween(exec, burst->last);
            break;
        }
    }
    // What the program still sets up once it shows counts too (the accessibility bridge registers late).
    std::this_thread::sleep_for(200ms);
    // Has to be read before terminate(), while the process still has its /proc entry.
    sample.peakKb = peakResidentKb(process->pid());
    process->terminate();
    return sample;
}

} // namespace brindel::bench
