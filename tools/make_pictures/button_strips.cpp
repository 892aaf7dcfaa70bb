#include "block_font.h"
#include "picture_makers.h"
#include "shapes.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int cellHeight = 35;
constexpr int cellCount = 6;
constexpr int capTop = 5;
// Three pixels between letters: room for one letter's two-pixel shadow and
// still a black pixel of outline before the next.
constexpr int letterGap = 3;
constexpr int shadowOffset = 2;
constexpr std::uint8_t black = 0, grey = 1, white = 2;

// The writer pads the palette to 256 entries with black.
const std::vector<Rgb> stripPalette = {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}};

int faceWidth(std::string_view word)
{
    int width = -letterGap;
    for (char letter : word)
        width += glyphFor(letter).width() + letterGap;
    return width;
}

// The word's face in the first cell. The outline, one pixel all round, and
// the shadow to the lower right come on top of the face width, and the whole
// is centred across the cell.
Shape wordFace(std::string_view word, int cellWidth)
{
    std::vector<std::pair<const Glyph*, int>> letters;
    int x = (cellWidth - faceWidth(word) - shadowOffset) / 2;
    for (char letter : word) {
        const Glyph& glyph = glyphFor(letter);
        letters.emplace_back(&glyph, x);
        x += glyph.width() + letterGap;
    }
    return [letters](int px, int py) {
        const int row = py - capTop;
        if (row < 0 || row >= glyphLineHeight)
            return false;
        for (const auto& [glyph, left] : letters)
            if (px >= left && px < left + glyph->width())
                return glyph->rows[row][px - left] == '#';
        return false;
    };
}

bool evenPixel(int x, int y)
{
    return (x + y) % 2 == 0;
}

struct Look {
    std::vector<std::pair<Shape, std::uint8_t>> layers; // painted in order over black
    Shape footprint; // what the mask makes solid
};

// Raised: white face with a grey shadow cast to the lower right.
Look upLook(const Shape& face)
{
    const Shape shadow = moved(face, shadowOffset, shadowOffset) - face;
    return {{{shadow, grey}, {face, white}}, grown(face | shadow)};
}

// Sunken: the raised word pressed one pixel in, just as heavy, its face grey
// and the edges where the shadow fell now lit white. Its mask is the raised
// one moved with it, so the button keeps its shape while held.
Look downLook(const Shape& face)
{
    const Shape pressed = moved(face, 1, 1);
    const Shape litEdge = moved(moved(face, shadowOffset, shadowOffset) - face, 1, 1);
    return {{{litEdge, white}, {pressed, grey}}, grown(pressed | litEdge)};
}

// Disabled: every other face pixel, the classic half-tone.
Look disabledLook(const Shape& face)
{
    const Shape shadow = moved(face, shadowOffset, shadowOffset) - face;
    return {{{shadow, grey}, {face & Shape(evenPixel), white}}, grown(face | shadow)};
}

PalettePicture buttonStrip(std::string_view word, int cellWidth)
{
    PalettePicture strip(cellWidth * cellCount, cellHeight, stripPalette, black);
    const Shape face = wordFace(word, cellWidth);
    const Look looks[] = {upLook(face), downLook(face), disabledLook(face)};
    const int maskOffset = 3 * cellWidth;
    for (int i = 0; i < 3; ++i) {
        const int left = i * cellWidth;
        for (const auto& [shape, colour] : looks[i].layers)
            paint(strip, moved(shape, left, 0) & rectangle(left, 0, cellWidth, cellHeight), colour);
        const int maskLeft = maskOffset + left;
        paint(strip, rectangle(maskLeft, 0, cellWidth, cellHeight), white);
        paint(strip, moved(looks[i].footprint, maskLeft, 0) & rectangle(maskLeft, 0, cellWidth, cellHeight),
              black);
    }
    return strip;
}

} // namespace

PalettePicture playButtonStrip()
{
    return buttonStrip("Jugar", 66);
}

PalettePicture quitButtonStrip()
{
    return buttonStrip("Salir", 55);
}
