/*
 * Sets the starting state, draws the sequence and writes the status line and blank marks through
 * the window. InicializarJuego() seeds the source once; each GenerarSecuencia() draws on from
 * there.
 */
#include "Sequence.h"

void InicializarJuego(GameWindow& window, std::uint32_t seed)
{
    window.Nivel = 1;
    window.MovMaquina = 0;
    window.azar.seed(seed);
    window.TurnoMaquina = true;
    window.EnEspera = true;
}

// The column is drawn before the row, and swapping them would change the games a seed gives. A
// repeat of (3, 1) becomes (0, 1).
void GenerarSecuencia(GameWindow& window)
{
    for (int i = 0; i < kLongitudSecuencia; ++i) {
        window.SecCol[i] = window.azar.Azar(kLado);
        window.SecFila[i] = window.azar.Azar(kLado);
        // Moving the column on, rather than drawing again, keeps every game at 80 draws.
        if (i > 0 && window.SecCol[i] == window.SecCol[i - 1] && window.SecFila[i] == window.SecFila[i - 1])
            window.SecCol[i] = (window.SecCol[i] + 1) % kLado;
    }
}

std::string textoMarcador(std::int32_t movMaquina, std::int32_t movJugador)
{
    return "Máquina: " + std::to_string(movMaquina) + "  Mov. - " + "Jugador: " + std::to_string(movJugador)
        + " Mov.";
}

void MostrarMarcador(GameWindow& window)
{
    window.setStatusLine(textoMarcador(window.MovMaquina, window.MovJugador));
}

// Only the marks change here; the caller repaints.
void LimpiarTablero(GameWindow& window)
{
    for (int col = 0; col < kLado; ++col)
        for (int fila = 0; fila < kLado; ++fila)
            window.setCellMark(col, fila, "");
}
