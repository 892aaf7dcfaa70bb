/*
 * Keeps a picture as one palette index per pixel, row after row from the top. The constructor
 * checks the fill and set() checks later writes, so each stored index has a palette entry and
 * colourAt() can look it up unchecked.
 */
#include "palette_picture.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

PalettePicture::PalettePicture(int width, int height, std::vector<Rgb> palette, std::uint8_t fill)
    : width_(width), height_(height), palette_(std::move(palette)),
      pixels_(static_cast<std::size_t>(width) * height, fill)
{
    if (fill >= palette_.size())
        throw std::invalid_argument("fill index outside the palette");
}

bool PalettePicture::contains(int x, int y) const
{
    return x >= 0 && y >= 0 && x < width_ && y < height_;
}

std::uint8_t PalettePicture::at(int x, int y) const
{
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

Rgb PalettePicture::colourAt(int x, int y) const
{
    return palette_[at(x, y)];
}

void PalettePicture::set(int x, int y, std::uint8_t index)
{
    if (!contains(x, y))
        return;
    // A point off the canvas has already returned, so there even an index outside the palette
    // passes silently.
    if (index >= palette_.size())
        throw std::invalid_argument("colour index outside the palette");
    pixels_[static_cast<std::size_t>(y) * width_ + x] = index;
}
