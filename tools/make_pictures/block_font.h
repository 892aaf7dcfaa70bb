#pragma once

#include <string_view>
#include <vector>

// Our bold block lettering for the button words: caps 18 pixels high,
// small letters 13, descenders 5 more. Only the letters the buttons need.
struct Glyph {
    std::vector<std::string_view> rows; // '#' is face; row 0 is the top of a capital
    int width() const { return static_cast<int>(rows.front().size()); }
    int height() const { return static_cast<int>(rows.size()); }
};

constexpr int glyphLineHeight = 23;

// throws std::out_of_range for a letter the font does not have
const Glyph& glyphFor(char letter);
