// What the game's look at the session bus costs at every start when the bus works: a new
// connection, the authentication and the Hello, as the game makes them before its window.
#include "BusCheck.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void checkTheSessionBus(benchmark::State& state)
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address) {
        state.SkipWithError("no session bus: run inside dbus-run-session");
        return;
    }
    for (auto _ : state) {
        // The limit the game gives it (desktop/BusChoice.cpp); a working bus answers far sooner.
        if (checkBus(address, std::chrono::milliseconds(300)) != BusAnswer::Answered) {
            state.SkipWithError("the session bus did not answer");
            return;
        }
    }
}

} // namespace

BENCHMARK(checkTheSessionBus)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
