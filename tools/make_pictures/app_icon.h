#pragma once

#include "palette_picture.h"
#include "png_file.h"

// The sizes a desktop's icon theme asks for, in pixels.
inline constexpr int applicationIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The owl for the desktop's menus and docks, drawn at `size` pixels square on a
// see-through ground. 32 px is the window's own icon, pixel for pixel; every other size
// is drawn afresh at that size, its outlines a whole number of pixels wide.
RgbaPicture applicationIcon(int size);

// A canvas whose palette index 16 stands for see-through, as the window icon's.
RgbaPicture withSeeThrough(const PalettePicture& picture);
