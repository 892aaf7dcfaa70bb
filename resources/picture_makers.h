#pragma once

#include "canvas.h"

// The five pictures of the game, each painted the same way on every run.

// unlit cell, 80 × 80, at most 256 colours
Canvas unlitCell();
// lit cell: the owl, 80 × 80, true colour
Canvas litCell();
// "Jugar" and "Salir" buttons: up, down, disabled, then the three masks
Canvas playButtonStrip();
Canvas quitButtonStrip();
// the window icon, 32 × 32, the 16 standard colours plus see-through (index 16)
Canvas windowIcon();
