/*
 * Turns a stereo recording into a list of timed, decoded sounds. decodeCellSounds marks short
 * blocks as loud or quiet, joins loud ones across brief gaps, and hands each long enough stretch
 * to decodeOne. That picks the strongest of four pitches for the row and compares the energy of
 * the two channels for the column. Positions count frames, so a frame's samples sit at 2 * i and 2
 * * i + 1.
 */
#include "cell_sound_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace brindel::e2e {
namespace {

constexpr std::array<double, 4> rowPitches{1046.50, 783.99, 659.26, 523.25};

// The power of one frequency in a stretch of samples (Goertzel).
double power(const std::vector<double>& x, double frequency, int rate)
{
    const double w = 2 * M_PI * frequency / rate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Squared magnitude, without phase. It grows with the stretch's length, so only results over
    // the same samples compare.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

HeardSound decodeOne(const std::vector<short>& samples, int rate, std::size_t from, std::size_t to)
{
    // The first 100 ms carry every voice, the struck and plucked ones before they fade.
    to = std::min(to, from + static_cast<std::size_t>(rate) / 10);
    std::vector<double> mono;
    double left = 0, right = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double l = samples[2 * i], r = samples[2 * i + 1];
        mono.push_back(l + r);
        left += l * l;
        right += r * r;
    }
    HeardSound sound;
    // Below zero, so that even silence, with power 0, settles on row 0.
    double best = -1;
    for (int row = 0; row < 4; ++row) {
        const double p = power(mono, rowPitches[row], rate);
        if (p > best) {
            best = p;
            sound.cell.row = row;
        }
    }
    // The added 1 keeps a silent channel from dividing by zero or taking log of zero. Twice the
    // amplitude on the left is four times the energy: about 6 dB, column 1.
    sound.balanceDb = 10 * std::log10((left + 1) / (right + 1));
    // Far left about +20 dB, left +6, right -6, far right -20: split halfway between.
    sound.cell.col = sound.balanceDb > 13 ? 0 : sound.balanceDb > 0 ? 1 : sound.balanceDb > -13 ? 2 : 3;
    return sound;
}

} // namespace

std::vector<HeardSound> decodeCellSounds(const std::vector<short>& samples, int rate)
{
    const std::size_t frames = samples.size() / 2;
    const std::size_t block = static_cast<std::size_t>(rate) / 200; // 5 ms
    const std::size_t bridge = 6;                                   // blocks: 30 ms
    std::vector<bool> loud;
    for (std::size_t b = 0; b * block < frames; ++b) {
        int peak = 0;
        for (std::size_t i = b * block; i < std::min(frames, (b + 1) * block); ++i)
            peak = std::max({peak, std::abs(int(samples[2 * i])), std::abs(int(samples[2 * i + 1]))});
        loud.push_back(peak > 400);
    }
    std::vector<HeardSound> heard;
    std::size_t b = 0;
    while (b < loud.size()) {
        if (!loud[b]) {
            ++b;
            continue;
        }
        // loud[b] is true, so end moves past b and the outer loop advances. Six quiet blocks in a
        // row stop the scan, yet end stays just after the last loud one.
        std::size_t end = b, quiet = 0;
        for (std::size_t k = b; k < loud.size() && quiet < bridge; ++k) {
            if (loud[k]) {
                end = k + 1;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        // A click or a crackle is no cell's sound: each lasts over 100 ms.
        if ((end - b) * 5 >= 60) {
            HeardSound sound = decodeOne(samples, rate, b * block, std::min(frames, end * block));
            sound.start = double(b * block) / rate;
            sound.end = double(end * block) / rate;
            heard.push_back(sound);
        }
        b = end;
    }
    return heard;
}

// Rows and columns print from 1: row 0, col 2 reads "row 1 col 3".
std::string describe(const std::vector<HeardSound>& sounds)
{
    std::ostringstream out;
    out.precision(3);
    for (const HeardSound& s : sounds)
        out << std::fixed << s.start << "-" << s.end << " s: row " << s.cell.row + 1 << " col " << s.cell.col + 1
            << " (" << s.balanceDb << " dB)\n";
    return out.str();
}

} // namespace brindel::e2e
