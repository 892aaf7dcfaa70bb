#include "cell_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cell_sounds {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Duration = 0.160; // s: long enough to place, short enough for a 0.7 s step
constexpr double Release = 0.035;  // s: a raised-cosine tail, so nothing clicks at the end

// One column's voice: its harmonics' amplitudes, how fast it rises and how fast it dies.
struct Voice {
    std::array<double, 6> harmonics;
    double attack;   // s, a raised-cosine onset
    double decay;    // s, time constant of an exponential fade; 0 holds the level
};

// Far left a soft flute, then a reedy clarinet (odd harmonics), a struck bar and, far right,
// a bright pluck: four families a listener tells apart on a single speaker.
const std::array<Voice, Columns> voices{{
    {{1.0, 0.22, 0.05, 0.0, 0.0, 0.0}, 0.018, 0.0},
    {{1.0, 0.0, 0.50, 0.0, 0.28, 0.0}, 0.008, 0.0},
    {{1.0, 0.08, 0.0, 0.42, 0.0, 0.0}, 0.003, 0.070},
    {{1.0, 0.50, 0.33, 0.25, 0.20, 0.16}, 0.002, 0.050},
}};

// About 20 dB between the ears puts a sound fully to one side; 6 dB places it clearly off
// the middle without crowding the outer ones.
constexpr std::array<double, Columns> leftDb{0.0, 0.0, -6.0, -20.0};
constexpr std::array<double, Columns> rightDb{-20.0, -6.0, 0.0, 0.0};

constexpr std::array<double, Rows> pitches{1046.50, 783.99, 659.26, 523.25};

double raisedCosine(double x) { return 0.5 - 0.5 * std::cos(Pi * std::clamp(x, 0.0, 1.0)); }

} // namespace

double rowPitch(int row) { return pitches.at(row); }
double leftGainDb(int col) { return leftDb.at(col); }
double rightGainDb(int col) { return rightDb.at(col); }

Sound make(int row, int col)
{
    const Voice& voice = voices.at(col);
    const double f0 = rowPitch(row);
    const int frames = static_cast<int>(Duration * SampleRate);
    std::vector<double> mono(frames);
    double peak = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double value = 0;
        for (std::size_t h = 0; h < voice.harmonics.size(); ++h) {
            const double f = f0 * static_cast<double>(h + 1);
            // Nothing near the top of the band, where resampling would fold it back.
            if (voice.harmonics[h] > 0 && f < 9000)
                value += voice.harmonics[h] * std::sin(2 * Pi * f * t);
        }
        double envelope = raisedCosine(t / voice.attack) * raisedCosine((Duration - t) / Release);
        if (voice.decay > 0)
            envelope *= std::exp(-t / voice.decay);
        mono[i] = value * envelope;
        peak = std::max(peak, std::abs(mono[i]));
    }
    // Every sound peaks at the same level, -6 dBFS in the nearer ear.
    const double scale = peak > 0 ? 0.5 * 32767 / peak : 0;
    const double left = std::pow(10.0, leftGainDb(col) / 20) * scale;
    const double right = std::pow(10.0, rightGainDb(col) / 20) * scale;
    Sound sound;
    sound.samples.reserve(2 * frames);
    for (double v : mono) {
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(v * left)));
        sound.samples.push_back(static_cast<std::int16_t>(std::lround(v * right)));
    }
    return sound;
}

} // namespace cell_sounds
