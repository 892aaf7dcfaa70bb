#pragma once

#include "image_files.h"

#include <cstdint>
#include <vector>

// Straight (not premultiplied) RGBA, row by row from the top.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// PNG, 8-bit RGBA. The image data is deflated in stored blocks: no compressor to
// carry, and the same bytes on every machine.
Bytes rgbaPng(const RgbaPicture& picture);
