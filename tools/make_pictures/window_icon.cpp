/*
 * Turns the letter drawing into a 32 × 32 palette picture. Each letter goes through colourOf() to
 * a Colour, whose value is also the index into iconPalette(), so the enum and the palette must
 * keep the same order. A new colour in the drawing needs a letter in colourOf() as well.
 */
#include "picture_makers.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr int size = 32;

// The 16 colours every Windows display has always had, in their usual order.
enum Colour : std::uint8_t {
    // Values count up from 0, so seeThrough is 16, just past the sixteen real colours.
    black, darkRed, darkGreen, olive, navy, purple, teal, silver,
    grey, red, green, yellow, blue, magenta, cyan, white, seeThrough,
};

std::vector<Rgb> iconPalette()
{
    // Position is what ties an entry to its name: yellow is 11 and picks {255, 255, 0}. The last
    // entry has to exist although its colour means nothing, because PalettePicture throws for a
    // fill or pixel index outside the palette.
    return {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
        {}, // stands for see-through; never stored
    };
}

// At 32 pixels shapes turn lumpy, so the icon is drawn by hand, a letter a pixel.
constexpr std::array<std::string_view, size> art = {
    "................................",
    "..............kkkk..............",
    "...........kddkkkkkkk...........",
    "........kddkkkkkkkkkkkkk........",
    ".....kddkkkkkkkyyyyyyyyykkk.....",
    "..kkkkkkkkkkkkkkkkkkkkkkyyyykk..",
    "..dddkkkkkkkkkkkkkkkkkkkkkkdyd..",
    "...kodddkkkkkkkkkkkkkkkkdddoy...",
    "..kooooodddkkkkkkkkkkdddooooyk..",
    "..kooooookkdddkkkkdddkkoooooyk..",
    "..koooookwwwwkddddkwwwwkoookyk..",
    "..kooookwwwkkwkookwwkkwwkokyyyk.",
    "..kooookwwkkkwkookwkkkwwkokyoyk.",
    ".koooookwwkkkwkookwkkkwwkokyoyk.",
    ".koooookwwwwwwkyykwwwwwwkokkkkk.",
    ".koookookwwwwkoyyokwwwwkookoook.",
    ".koookoookkkkooyyookkkkoookoook.",
    ".koookoooooyyyykkyyyyoooookoook.",
    ".koookoooyyyyyyyyyyyyyyoookoook.",
    ".koookooyyyoyyyyyyyyoyyyookoook.",
    ".kooookoyyyyyyyyyyyyyyyyokooook.",
    "..koookoyoyyyoyyyyoyyyoyokoook..",
    "..kooookoyyyyyyyyyyyyyyokooook..",
    "...kooooooyoyyyyyyyyoyooooook...",
    "....koooooyyyyyyyyyyyyoooook....",
    ".kkkkkkkkkykykkkkkkykykkkkkkkkk.",
    "kRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRk",
    "krrrrrkrrrrrrrrrrrrrrrrrrrrrrrrk",
    "krrrrrrrrrrrrrrrrrrrrrrrrkrrrrrk",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "............kooooook............",
    ".............kkkkkk.............",
};

std::uint8_t colourOf(char pixel)
{
    // Case matters here: 'r' and 'R' are different reds.
    switch (pixel) {
    case '.': return seeThrough;
    case 'k': return black;
    case 'd': return grey;
    case 'o': return olive;   // the feathers
    case 'y': return yellow;  // breast, beak, feet, tassel
    case 'w': return white;
    case 'r': return darkRed; // the branch
    case 'R': return red;     // the branch's lit top
    }
    // A mistyped letter stops the painting with a message naming it, rather than turning into some
    // other colour.
    throw std::invalid_argument(std::string("no colour for icon pixel '") + pixel + "'");
}

} // namespace

PalettePicture windowIcon()
{
    PalettePicture icon(size, size, iconPalette(), seeThrough);
    // y picks the string and x the letter in it, so every row of art must be 32 letters long; the
    // array type fixes only the number of rows. For example, art[1][14] is 'k' and stores index 0.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            icon.set(x, y, colourOf(art[y][x]));
    return icon;
}
