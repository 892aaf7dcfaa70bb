/*
 * Derives the state from the two flags alone; the step counters play no part.
 */
#include "GameState.h"

EstadoJuego estadoDe(const GameState& state)
{
    if (state.TurnoMaquina)
        return state.EnEspera ? EstadoJuego::Esperando : EstadoJuego::TurnoDeLaMaquina;
    return state.EnEspera ? EstadoJuego::FinDelJuego : EstadoJuego::TurnoDelJugador;
}
