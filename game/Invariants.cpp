/*
 * Tests the counters, the sequence and the lit cells against numbered rules, and describes the
 * first one that fails without changing the window. Checked builds print that description with the
 * place of the check and abort.
 */
#include "Invariants.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool secuenciaGenerada(const GameWindow& w)
{
    // A generated sequence never repeats a step, so it cannot be 40 times (0, 0):
    // all zeros means no game has started yet.
    for (int i = 0; i < kLongitudSecuencia; ++i)
        if (w.SecCol[i] != 0 || w.SecFila[i] != 0)
            return true;
    return false;
}

bool secuenciaValida(const GameWindow& w)
{
    for (int i = 0; i < kLongitudSecuencia; ++i) {
        if (w.SecCol[i] < 0 || w.SecCol[i] >= kLado || w.SecFila[i] < 0 || w.SecFila[i] >= kLado)
            return false;
        // Sharing only a column or a row is fine: (1, 2) then (1, 3) passes, (1, 2) twice in a row
        // does not.
        if (i > 0 && w.SecCol[i] == w.SecCol[i - 1] && w.SecFila[i] == w.SecFila[i - 1])
            return false;
    }
    return true;
}

int celdasEncendidas(const GameWindow& w)
{
    int lit = 0;
    for (int col = 0; col < kLado; ++col)
        for (int fila = 0; fila < kLado; ++fila)
            lit += w.cellMark(col, fila) == "C1";
    return lit;
}

} // namespace

std::optional<std::string> invarianteRoto(const GameWindow& w)
{
    const EstadoJuego estado = estadoDe(w);
    // A fresh GameState has Nivel 0 and fails here until InicializarJuego() or BJugarClick() sets
    // it to 1.
    if (w.Nivel < 1 || w.Nivel > kLongitudSecuencia)
        return "1: 1 <= Nivel <= 40 (Nivel " + std::to_string(w.Nivel) + ")";
    if (w.MovJugador < 0 || w.MovJugador > w.MovMaquina || w.MovMaquina > w.Nivel)
        return "2: 0 <= MovJugador <= MovMaquina <= Nivel (" + std::to_string(w.MovJugador) + ", "
            + std::to_string(w.MovMaquina) + ", " + std::to_string(w.Nivel) + ")";
    if (estado == EstadoJuego::TurnoDelJugador) {
        // After a show of 3 steps MovMaquina is 3 and Nivel already 4; after one of 40 both are
        // 40, since Nivel is not raised further.
        const bool longitudCompleta = w.Nivel == kLongitudSecuencia && w.MovMaquina == kLongitudSecuencia;
        // MovJugador equals MovMaquina for a while in repeticionCompleta(), before TurnoMaquina is
        // set, so a check placed in its pauses would fail.
        if (w.MovMaquina < 1 || w.MovJugador >= w.MovMaquina
            || (w.Nivel != w.MovMaquina + 1 && !longitudCompleta))
            return "3: player's turn with MovMaquina >= 1, MovJugador < MovMaquina, Nivel = MovMaquina + 1";
    }
    if (estado == EstadoJuego::FinDelJuego && w.MovJugador != w.MovMaquina)
        return "4: game over with MovJugador = MovMaquina";
    // Before the first game the sequence is all zeros, which secuenciaValida() would reject as a
    // repeated step.
    if (secuenciaGenerada(w) && !secuenciaValida(w))
        return "5: every step on the board and none the cell of the step before";
    // 6, every step read lies within the 40 of the sequence, follows from 1 and 2.
    if (celdasEncendidas(w) > 1)
        return "7: at most one cell marked C1";
    return std::nullopt;
}

#ifdef BRINDEL_CHECK_INVARIANTS
void comprobarInvariantes(const GameWindow& window, const char* where)
{
    if (auto broken = invarianteRoto(window)) {
        std::fprintf(stderr, "brindel: broken invariant %s, at %s\n", broken->c_str(), where);
        std::abort();
    }
}
#endif
