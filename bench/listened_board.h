// The board's sounds heard at a sound server's output, for a game the bench plays: a private
// PulseAudio server with one null sink, a recording of its output, and the onset of each
// lighting's sound.
#pragma once

#include "game_session.h"
#include "sound_server.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brindel::bench {

using Clock = std::chrono::steady_clock;

struct Lighting {
    Clock::time_point at; // the drawing that lit it reached the screen
    e2e::Cell cell;
};

struct Onsets {
    std::vector<double> ms;  // lighting to its sound's start at the server's output
    int unheard = 0;         // lightings with no sound of their cell within 300 ms
};

class ListenedBoard {
public:
    ListenedBoard();
    ~ListenedBoard();
    ListenedBoard(const ListenedBoard&) = delete;
    ListenedBoard& operator=(const ListenedBoard&) = delete;

    std::string serverName() const;
    // The game's environment: this server, and a configuration folder of its own.
    std::map<std::string, std::string> gameEnv() const;
    // Throws once the game has not had the server keep its sixteen sounds within 20 s.
    void waitUntilCached() const;
    // Each lighting matched with the first sound of its cell that begins from 50 ms before it
    // to 300 ms after, each sound used once.
    Onsets onsets(const std::vector<Lighting>& lightings) const;
    // From `at` to the first sound heard after it, within `within`; nothing when none was.
    std::optional<double> firstSoundAfter(Clock::time_point at, std::chrono::milliseconds within) const;
    // Throws once the game has not had the server keep the bell within 20 s.
    void waitUntilBellCached() const;
    // Stops the server where it stands, and lets it go on.
    void freeze() { server_.freeze(); }
    void thaw() { server_.thaw(); }

private:
    e2e::SoundServer server_;
    e2e::Recording recording_;
    std::string config_;
};

} // namespace brindel::bench
