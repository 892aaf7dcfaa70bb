#pragma once

#include "GameWindow.h"

// Step pause for a speed position: 1 -> 2000 ms, 2 -> 1200 ms, 3 -> 700 ms, anything else none.
int pausaDePaso(int velocidad);

// A new game, from any state: new sequence, Nivel 1, then the machine's turn.
void BJugarClick(GameWindow& window);

// The machine's turn: shows the first Nivel steps and hands the turn to the player.
// The caller has set TurnoMaquina and repainted the status bar.
void JuegaMaquina(GameWindow& window);
