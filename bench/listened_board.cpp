#include "listened_board.h"

#include "cell_sound_decoder.h"
#include "x_display.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace brindel::bench {

namespace {

// The desktop's usual rate; the sounds are made at 48 kHz, so the server resamples them.
constexpr int Rate = 44100;

std::string makeConfigFolder()
{
    std::string folder = "/tmp/brindel-bench-config-XXXXXX";
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a configuration folder");
    return folder;
}

// The decoder places a sound by 5 ms blocks; its onset is the first sample of that block
// above the same floor (about -38 dBFS), in seconds.
double firstAudible(const std::vector<short>& samples, double blockStart)
{
    const std::size_t from = static_cast<std::size_t>(std::lround(blockStart * Rate));
    for (std::size_t i = from; 2 * i + 1 < samples.size() && i < from + Rate / 200; ++i)
        if (std::abs(int(samples[2 * i])) > 400 || std::abs(int(samples[2 * i + 1])) > 400)
            return double(i) / Rate;
    return blockStart;
}

} // namespace

// BRINDEL_BENCH_SOUND_SERVER=pipewire: PipeWire and its PulseAudio layer, as on Debian 13's
// desktop; PulseAudio otherwise, as on Debian 12's.
static e2e::SoundServer::Kind serverKind()
{
    const char* chosen = std::getenv("BRINDEL_BENCH_SOUND_SERVER");
    return chosen && std::string(chosen) == "pipewire" ? e2e::SoundServer::Kind::PipeWire
                                                       : e2e::SoundServer::Kind::PulseAudio;
}

// The recording asks for 2 ms, so the sink runs that little ahead of its clock (PulseAudio) or
// in periods that short (PipeWire), and the recording's clock is as close to the sink's.
ListenedBoard::ListenedBoard()
    : server_({}, "rate=44100", serverKind()), recording_(server_, Rate, 2), config_(makeConfigFolder())
{
}

std::string ListenedBoard::serverName() const
{
    return serverKind() == e2e::SoundServer::Kind::PipeWire ? "PipeWire" : "PulseAudio";
}

ListenedBoard::~ListenedBoard()
{
    std::error_code ignored;
    std::filesystem::remove_all(config_, ignored);
}

std::map<std::string, std::string> ListenedBoard::gameEnv() const
{
    return {{"PULSE_SERVER", server_.address()}, {"CANBERRA_DRIVER", "pulse"}, {"XDG_CONFIG_HOME", config_}};
}

void ListenedBoard::waitUntilCached() const
{
    const bool cached =
        e2e::XDisplay::waitUntil([&] { return server_.samplesKept("brindel-casilla-") == 16; }, 20s, 100ms);
    if (!cached)
        throw std::runtime_error("the game did not have the sound server keep its sixteen sounds");
}

void ListenedBoard::waitUntilBellCached() const
{
    if (!e2e::XDisplay::waitUntil([&] { return server_.samplesKept("bell") == 1; }, 20s, 100ms))
        throw std::runtime_error("the game did not have the sound server keep the bell");
}

std::optional<double> ListenedBoard::firstSoundAfter(Clock::time_point at, std::chrono::milliseconds within) const
{
    // The recording trails the server's output by a fragment.
    std::this_thread::sleep_for(within + 300ms);
    const std::vector<short> samples = recording_.samples();
    for (std::size_t i = 0; 2 * i + 1 < samples.size(); ++i) {
        if (std::abs(int(samples[2 * i])) <= 400 && std::abs(int(samples[2 * i + 1])) <= 400)
            continue;
        const double ms = std::chrono::duration<double, std::milli>(recording_.when(double(i) / Rate) - at).count();
        if (ms > within.count())
            return std::nullopt;
        // Up to a fragment before `at`: the recording's clock is read from the looks just after.
        if (ms >= -50)
            return ms;
    }
    return std::nullopt;
}

Onsets ListenedBoard::onsets(const std::vector<Lighting>& lightings) const
{
    // The recording trails the server's output by a fragment.
    std::this_thread::sleep_for(300ms);
    const std::vector<short> samples = recording_.samples();
    const std::vector<e2e::HeardSound> heard = e2e::decodeCellSounds(samples, Rate);
    std::vector<bool> used(heard.size(), false);
    Onsets result;
    for (const Lighting& lighting : lightings) {
        bool found = false;
        for (std::size_t i = 0; i < heard.size() && !found; ++i) {
            const auto start = recording_.when(firstAudible(samples, heard[i].start));
            const double ms = std::chrono::duration<double, std::milli>(start - lighting.at).count();
            if (!used[i] && heard[i].cell == lighting.cell && ms >= -50 && ms <= 300) {
                used[i] = true;
                result.ms.push_back(ms);
                found = true;
            }
        }
        if (!found)
            ++result.unheard;
    }
    return result;
}

} // namespace brindel::bench
