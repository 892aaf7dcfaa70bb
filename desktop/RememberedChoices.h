#pragma once

// The player's choices kept from one start to the next, in the user's configuration folder
// (brindel/brindel.conf there). The file is written only when a choice is made.

// Whether the board's sounds were last turned on; off when never chosen.
bool rememberedCellSounds();
void rememberCellSounds(bool on);
