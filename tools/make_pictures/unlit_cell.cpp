#include "picture_makers.h"
#include "noise_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int size = 80;
constexpr int shades = 8;
constexpr std::uint8_t lightEdge = shades, lightEdgeInner = shades + 1;
constexpr std::uint8_t darkEdge = shades + 2, darkEdgeInner = shades + 3;

// Eight close blues for the field, darkest first, then the bevel's two
// beiges and two blue-greys.
std::vector<Rgb> tilePalette()
{
    std::vector<Rgb> palette;
    for (int i = 0; i < shades; ++i)
        palette.push_back({static_cast<std::uint8_t>(152 + 3 * i),
                           static_cast<std::uint8_t>(197 + 5 * i / 2),
                           static_cast<std::uint8_t>(236 + 9 * i / 7)});
    palette.push_back({208, 203, 188});
    palette.push_back({192, 187, 170});
    palette.push_back({52, 60, 84});
    palette.push_back({70, 80, 106});
    return palette;
}

// Soft blotches: random heights on a coarse lattice, blended between lattice
// points. Two lattices, the finer one weaker, keep the blotches from lining up.
class Mottle {
public:
    Mottle(NoiseSource& random, int spacing) : spacing_(spacing)
    {
        for (auto& row : heights_)
            for (int& h : row)
                h = random.below(256);
    }

    // 0 .. 255
    int at(int x, int y) const
    {
        const int gx = x / spacing_, gy = y / spacing_;
        const int fx = x % spacing_, fy = y % spacing_;
        const int top = blend(heights_[gy][gx], heights_[gy][gx + 1], fx);
        const int bottom = blend(heights_[gy + 1][gx], heights_[gy + 1][gx + 1], fx);
        return blend(top, bottom, fy);
    }

private:
    int blend(int a, int b, int f) const { return (a * (spacing_ - f) + b * f) / spacing_; }

    int spacing_;
    // enough lattice points for spacings down to 4 pixels across the tile
    std::array<std::array<int, 24>, 24> heights_{};
};

// A 4 × 4 ordered dither turns the smooth blotches into a few flat shades.
constexpr std::array<std::array<int, 4>, 4> bayer = {{
    {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5},
}};

std::uint8_t fieldShade(const Mottle& coarse, const Mottle& fine, int x, int y)
{
    const int height = (2 * coarse.at(x, y) + fine.at(x, y)) / 3; // 0 .. 255
    const int level = height * (shades - 1) * 16 / 256 + bayer[y % 4][x % 4];
    const int shade = level / 16;
    return static_cast<std::uint8_t>(shade < shades ? shade : shades - 1);
}

// Two pixels of bevel; the top-right and bottom-left corners are split on the
// diagonal, the way a raised Windows frame is.
std::uint8_t bevelShade(int x, int y)
{
    const int ring = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
    const bool light = (y == ring && x < size - 1 - ring) || (x == ring && y < size - 1 - ring);
    if (ring == 0)
        return light ? lightEdge : darkEdge;
    return light ? lightEdgeInner : darkEdgeInner;
}

} // namespace

PalettePicture unlitCell()
{
    PalettePicture tile(size, size, tilePalette());
    NoiseSource random(0x42524E44);
    const Mottle coarse(random, 20);
    const Mottle fine(random, 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            tile.set(x, y, x < 2 || y < 2 || x >= size - 2 || y >= size - 2
                               ? bevelShade(x, y)
                               : fieldShade(coarse, fine, x, y));
    return tile;
}
