#pragma once

#include <cstdint>
#include <vector>

// The board's sixteen sounds. A cell's row is its pitch, four notes of a major chord over one
// octave (the top row the highest), because listeners name about four pitches reliably; its
// column is where it stands between the ears, and also its timbre, so that one speaker or mono
// headphones still tell the columns apart.
namespace cell_sounds {

constexpr int SampleRate = 48000;
constexpr int Rows = 4;
constexpr int Columns = 4;

// Interleaved 16-bit stereo, left first.
struct Sound {
    std::vector<std::int16_t> samples;
};

// 0 <= row, col < 4, row 0 the top row and col 0 the left column.
Sound make(int row, int col);

// The fundamental of a row, in Hz: C6, G5, E5, C5 from the top.
double rowPitch(int row);

// The level of each ear in dB, 0 for the nearer: far left, left, right, far right.
double leftGainDb(int col);
double rightGainDb(int col);

} // namespace cell_sounds
