#pragma once

#include <string>

// One of the sounds a program makes: a name the sound server keeps it under, and where it is
// read from.
struct Sound {
    std::string id;
    // Empty: the desktop's sound theme's sound of that name.
    std::string file;
    // What the sound is for, so that a desktop's mixer can set its level apart.
    std::string role;
};

// Where the sounds go: a sound server. Used on the player's thread alone, one call at a time;
// each call may wait for the server's answer.
class SoundOutput {
public:
    enum class Result {
        Done,
        SoundFailed,  // this sound's sample is missing or unreadable; the server is fine
        ServerFailed, // the server is not there, went away, or did not answer
    };

    virtual ~SoundOutput() = default;
    // False when there is no server to connect to.
    virtual bool connect() = 0;
    // Lets the connection go; the next connect() makes a new one.
    virtual void disconnect() = 0;
    // Has the server keep the sound's sample, so that playing it takes one round trip.
    virtual Result cache(const Sound& sound) = 0;
    // Done once the sound has started (not finished).
    virtual Result play(const Sound& sound) = 0;
};
