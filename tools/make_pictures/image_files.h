#pragma once

#include "palette_picture.h"

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Windows bitmap, 8 bits per pixel; the palette is padded to 256 entries.
Bytes indexedBitmap(const PalettePicture& picture);
// Windows bitmap, 24 bits per pixel.
Bytes trueColourBitmap(const PalettePicture& picture);
// Windows icon holding one 4-bit image with its AND mask. The canvas palette
// is the 16 colours to store plus a 17th entry: pixels of index 16 are
// see-through.
Bytes sixteenColourIcon(const PalettePicture& picture);

// throws std::runtime_error when the file cannot be written
void writeFile(const std::string& path, const Bytes& bytes);
