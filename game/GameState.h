#pragma once

#include "Random.h"

#include <array>
#include <cstdint>

constexpr int kLongitudSecuencia = 40; // steps in a game's sequence, and the longest show
constexpr int kLado = 4;               // the board is kLado columns by kLado rows

// The members of one game, as the window holds them.
struct GameState {
    std::array<std::int32_t, kLongitudSecuencia> SecCol{};
    std::array<std::int32_t, kLongitudSecuencia> SecFila{};
    std::int32_t Nivel = 0;
    std::int32_t MovMaquina = 0;
    std::int32_t MovJugador = 0;
    bool TurnoMaquina = false;
    bool EnEspera = false;
    RandomSource azar;
};

enum class EstadoJuego { Esperando, TurnoDeLaMaquina, TurnoDelJugador, FinDelJuego };

// The four combinations of the two flags.
EstadoJuego estadoDe(const GameState& state);
