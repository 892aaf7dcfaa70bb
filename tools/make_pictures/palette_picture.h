#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// A picture as palette indices. Every picture is painted this way, even the
// true-colour one, so the same shapes serve all of them and a writer can store
// the result either as indices or as colours.
class PalettePicture {
public:
    PalettePicture(int width, int height, std::vector<Rgb> palette, std::uint8_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Rgb>& palette() const { return palette_; }

    bool contains(int x, int y) const;
    // (x, y) must lie inside the canvas
    std::uint8_t at(int x, int y) const;
    Rgb colourAt(int x, int y) const;
    // points outside the canvas are clipped away, so shapes may overhang
    void set(int x, int y, std::uint8_t index);

private:
    int width_;
    int height_;
    std::vector<Rgb> palette_;
    std::vector<std::uint8_t> pixels_;
};
