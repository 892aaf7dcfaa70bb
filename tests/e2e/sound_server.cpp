/*
 * Runs a sound server and a recorder as child processes, and works out when a recorded moment was
 * played. SoundServer gives its programs a temporary folder as their runtime folder, waits until
 * pactl gets an answer, and hands clients the socket's address through clientEnv(). A Recording
 * needs that server up, as it records the monitor of the sink named null into the recorder's
 * output file. Its own thread notes how the file grows; samples() reads the file itself, and
 * when() turns the notes into clock times.
 */
#include "sound_server.h"

#include "x_display.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <algorithm>
#include <stdexcept>

using namespace std::chrono_literals;

namespace brindel::e2e {

SoundServer::SoundServer(const std::vector<std::string>& extraArgs, const std::string& sinkArgs, Kind kind)
{
    std::string folder = "/tmp/brindel-pulse-XXXXXX";
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a folder for the sound server");
    m_folder = folder;
    if (kind == Kind::PipeWire) {
        startPipeWire(sinkArgs);
        return;
    }
    m_socket = m_folder + "/native";
    const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", m_folder}, {"HOME", m_folder}};
    std::vector<std::string> args{"--system=false", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false",
                                  "-n", "--load=module-null-sink" + (sinkArgs.empty() ? "" : " " + sinkArgs),
                                  "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    m_server = std::make_unique<Process>("pulseaudio", args, env);
    // A started process is not yet a listening one, so pactl is tried until it succeeds. On
    // failure the server's own output goes into the exception.
    if (!XDisplay::waitUntil([this] { return pactl({"info"}) == 0; }, 20s, 100ms))
        throw std::runtime_error("the sound server did not start:\n" + m_server->output());
}

void SoundServer::startPipeWire(const std::string& sinkArgs)
{
    m_socket = m_folder + "/pulse/native";
    const std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", m_folder}, {"HOME", m_folder},
                                                 {"PIPEWIRE_RUNTIME_DIR", m_folder}};
    m_helpers.push_back(std::make_unique<Process>("pipewire", std::vector<std::string>{}, env));
    // The session manager and the PulseAudio layer both connect to this socket, so neither is
    // started before it exists.
    if (!XDisplay::waitUntil([this] { return std::filesystem::exists(m_folder + "/pipewire-0"); }, 20s, 50ms))
        throw std::runtime_error("PipeWire did not start:\n" + m_helpers.back()->output());
    // The session manager links each new stream to the default sink, as on a desktop.
    m_helpers.push_back(std::make_unique<Process>("wireplumber", std::vector<std::string>{}, env));
    m_server = std::make_unique<Process>("pipewire-pulse", std::vector<std::string>{}, env);
    if (!XDisplay::waitUntil([this] { return pactl({"info"}) == 0; }, 20s, 100ms))
        throw std::runtime_error("PipeWire's PulseAudio layer did not start:\n" + m_server->output());
    std::vector<std::string> load{"load-module", "module-null-sink", "sink_name=null"};
    if (!sinkArgs.empty())
        load.push_back(sinkArgs);
    // Made the default as well, so that streams naming no sink end up where Recording listens.
    if (pactl(load) != 0 || pactl({"set-default-sink", "null"}) != 0)
        throw std::runtime_error("PipeWire made no null sink:\n" + m_server->output());
}

SoundServer::~SoundServer()
{
    // A stopped process does not act on a termination request until it is continued. For one that
    // is running, SIGCONT changes nothing.
    thaw();
    m_server->terminate();
    // Last started, first ended: the session manager goes before the graph it is connected to.
    for (auto helper = m_helpers.rbegin(); helper != m_helpers.rend(); ++helper)
        (*helper)->terminate();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

void SoundServer::freeze()
{
    kill(m_server->pid(), SIGSTOP);
}

void SoundServer::thaw()
{
    kill(m_server->pid(), SIGCONT);
}

int SoundServer::pactl(const std::vector<std::string>& args) const
{
    Process tool("pactl", args, clientEnv());
    // -1 stands for a pactl that gave no exit code within 10 seconds, so callers see it as a
    // failure like any other.
    return tool.waitExit(10s).value_or(-1);
}

std::string SoundServer::pactlOutput(const std::vector<std::string>& args) const
{
    Process tool("pactl", args, clientEnv());
    tool.waitExit(10s);
    return tool.output();
}

int SoundServer::samplesKept(const std::string& prefix) const
{
    const std::string samples = pactlOutput({"list", "samples", "short"});
    int kept = 0;
    for (auto at = samples.find(prefix); at != std::string::npos; at = samples.find(prefix, at + 1))
        ++kept;
    return kept;
}

Recording::Recording(const SoundServer& server, int rate, int latencyMs) : m_rate(rate)
{
    m_recorder = std::make_unique<Process>(
        "parec", std::vector<std::string>{"-d", "null.monitor", "--format=s16le", "--rate=" + std::to_string(rate),
                                          "--channels=2", "--latency-msec=" + std::to_string(latencyMs), "--raw"},
        server.clientEnv());
    // Started before the wait below, so the growth of the file is noted from the first fragment
    // on.
    m_clock = std::thread(&Recording::keepTime, this);
    // Recording once the first samples arrive.
    if (!XDisplay::waitUntil([this] { return samples().size() > 0; }, 10s, 20ms)) {
        // The destructor does not run when a constructor throws, and destroying a thread that is
        // still joinable ends the process; hence the join here.
        m_keeping = false;
        m_clock.join();
        throw std::runtime_error("the recorder heard nothing:\n" + m_recorder->output());
    }
}

Recording::~Recording()
{
    m_keeping = false;
    m_clock.join();
    m_recorder->terminate();
}

void Recording::keepTime()
{
    while (m_keeping) {
        std::error_code failed;
        const auto bytes = std::filesystem::file_size(m_recorder->outputPath(), failed);
        const auto now = std::chrono::steady_clock::now();
        // Two channels of 16 bits make 4 bytes a frame. At a rate of 44100, a file of 88200 bytes
        // holds 22050 frames, or 0.5 seconds. A file not there yet is passed over.
        if (!failed && bytes >= 4) {
            const std::lock_guard lock(m_mutex);
            m_looks.emplace_back(now, double(bytes / 4) / m_rate);
        }
        std::this_thread::sleep_for(2ms);
    }
}

std::vector<short> Recording::samples() const
{
    std::ifstream in(m_recorder->outputPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Whole frames only, as the recorder may be in the middle of one: 10 bytes give 2 frames, so 4
    // shorts, and the last 2 bytes are left out.
    std::vector<short> out(bytes.size() / 4 * 2);
    if (!out.empty())
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(short));
    return out;
}

// Each look gives a guess at when the recording began: its time less the seconds held. The file
// lags behind the sound, so the earliest guess is the closest. For moment 2.0, looks at 12.05 and
// 12.06 that both held 2.03 give 10.02 and 10.03; the first wins, and the answer is 12.02.
std::chrono::steady_clock::time_point Recording::when(double seconds) const
{
    const std::lock_guard lock(m_mutex);
    // The looks at the 100 ms of recording from that moment on, or the last ones made.
    std::optional<std::chrono::steady_clock::time_point> began;
    for (const auto& [at, held] : m_looks)
        if (held >= seconds && held <= seconds + 0.1) {
            const auto start = at - std::chrono::microseconds(static_cast<long long>(held * 1e6));
            began = began ? std::min(*began, start) : start;
        }
    if (!began) {
        // Up to 50 looks, about the last 100 ms at one every 2 ms.
        const std::size_t last = std::min<std::size_t>(m_looks.size(), 50);
        for (std::size_t i = m_looks.size() - last; i < m_looks.size(); ++i) {
            const auto& [at, held] = m_looks[i];
            const auto start = at - std::chrono::microseconds(static_cast<long long>(held * 1e6));
            began = began ? std::min(*began, start) : start;
        }
    }
    if (!began)
        return std::chrono::steady_clock::now();
    return *began + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

} // namespace brindel::e2e
