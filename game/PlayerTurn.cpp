/*
 * Takes a click through GridMouseUp() to jugar(), which compares it with the step at MovJugador. A
 * mistake goes to Fallo(), and a finished repetition goes back to JuegaMaquina(). MovJugador equal
 * to MovMaquina means that no step is left to repeat; Fallo() sets this on purpose, so that the
 * next click leads to despuesDeFallo().
 */
#include "PlayerTurn.h"

#include "Invariants.h"
#include "MachineTurn.h"
#include "Sequence.h"

namespace {

constexpr int kPausaTrasRepeticion = 1000;

void despuesDeFallo(GameWindow& w, Celda clicked)
{
    // A click on no cell has column -1, which setCellMark() does not accept.
    if (clicked.col >= 0)
        w.setCellMark(clicked.col, clicked.fila, "");
    w.repaintBoard();
    w.TurnoMaquina = true;
    w.repaintStatusBar();
    JuegaMaquina(w); // finds EnEspera set: a blank turn that leaves the game Waiting
}

void repeticionCompleta(GameWindow& w, Celda clicked)
{
    w.pause(kPausaTrasRepeticion);
    w.setCellMark(clicked.col, clicked.fila, "");
    w.repaintBoard();
    w.pause(kPausaTrasRepeticion);
    w.TurnoMaquina = true;
    w.repaintStatusBar();
    JuegaMaquina(w);
}

void jugar(GameWindow& w, Celda clicked)
{
    // This must come before the sequence is read, as MovJugador can be 40, one past the last step.
    if (w.MovJugador >= w.MovMaquina) {
        despuesDeFallo(w, clicked);
        return;
    }
    const Celda esperada{w.SecCol[w.MovJugador], w.SecFila[w.MovJugador]};
    // (-1, -1) equals no step, so a release outside the cells counts as a mistake.
    if (clicked != esperada) {
        Fallo(w);
        return;
    }
    if (w.MovJugador > 0)
        w.setCellMark(w.SecCol[w.MovJugador - 1], w.SecFila[w.MovJugador - 1], "");
    w.setCellMark(clicked.col, clicked.fila, "C1");
    w.repaintBoard();
    ++w.MovJugador;
    MostrarMarcador(w);
    if (w.MovJugador == w.MovMaquina)
        repeticionCompleta(w, clicked);
}

} // namespace

void GridMouseUp(GameWindow& w, Celda clicked)
{
    if (w.TurnoMaquina && w.EnEspera)
        return;
    jugar(w, clicked);
    COMPROBAR_INVARIANTES(w, "GridMouseUp");
}

std::string textoPuntuacion(int movimientos)
{
    return "Ha conseguido " + std::to_string(movimientos) + " movimientos !";
}

void Fallo(GameWindow& w)
{
    w.beep();
    COMPROBAR_INVARIANTES(w, "Fallo, message box up");
    w.showModalMessage("Has fallado!!!");
    LimpiarTablero(w);
    w.repaintBoard();
    w.EnEspera = true;
    w.setStatusLine(textoPuntuacion(w.Nivel - 1));
    w.repaintStatusBar();
    w.MovJugador = w.MovMaquina;
}
