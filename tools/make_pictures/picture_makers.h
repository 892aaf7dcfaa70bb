#pragma once

#include "palette_picture.h"

// The five pictures of the game, each painted the same way on every run.

// unlit cell, 80 × 80, at most 256 colours
PalettePicture unlitCell();
// lit cell: the owl, 80 × 80, true colour
PalettePicture litCell();
// "Jugar" and "Salir" buttons: up, down, disabled, then the three masks
PalettePicture playButtonStrip();
PalettePicture quitButtonStrip();
// the window icon, 32 × 32, the 16 standard colours plus see-through (index 16)
PalettePicture windowIcon();
