#pragma once

#include "GameWindow.h"

#include <cstdint>
#include <string>

// The state a new window starts in: Waiting, with the random source seeded once.
void InicializarJuego(GameWindow& window, std::uint32_t seed);

// All 40 steps anew, from exactly 80 draws; no step is the cell of the step before it.
void GenerarSecuencia(GameWindow& window);

// "Máquina: 12  Mov. - Jugador: 5 Mov."
std::string textoMarcador(std::int32_t movMaquina, std::int32_t movJugador);
// Writes both move counts into the status line.
void MostrarMarcador(GameWindow& window);

// Sets all 16 marks to "", columns in the outer loop; repaints nothing.
void LimpiarTablero(GameWindow& window);
