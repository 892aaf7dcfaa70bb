#pragma once

#include <QString>

// What a screen reader says of the game, in words short enough for the time they have:
// speech is queued, so a text longer than its time delays every text after it.

// The step lit at (col, row), 0-based, for litMs milliseconds: the row, then the column.
QString spokenStep(int col, int row, int litMs);
// A correct answer: done of the of steps repeated.
QString spokenAnswer(int done, int of);
// The machine's turn begins; its first step lights a second later.
QString spokenMachineTurn();
// The player's turn begins.
QString spokenPlayerTurn();
// The board's sounds were turned on or off; on but unheard when the server or its samples
// are missing.
QString spokenCellSounds(bool on, bool heard);
