#include "MachineTurn.h"

#include "Invariants.h"
#include "Sequence.h"

namespace {

constexpr int kPausaInicial = 1000;

// Keeps turnosDespachando right even if a dispatched handler throws.
class Despachando {
public:
    explicit Despachando(GameWindow& window) : window_(window) { ++window_.turnosDespachando; }
    ~Despachando() { --window_.turnosDespachando; }
    Despachando(const Despachando&) = delete;
    Despachando& operator=(const Despachando&) = delete;

private:
    GameWindow& window_;
};

void mostrarPaso(GameWindow& w, int i)
{
    if (i > 0)
        w.setCellMark(w.SecCol[i - 1], w.SecFila[i - 1], "");
    w.setCellMark(w.SecCol[i], w.SecFila[i], "C1");
    // One repaint, so the previous cell goes dark as the new one lights.
    w.repaintBoard();
    ++w.MovMaquina;
    MostrarMarcador(w);
    // The speed is read at every step, though it cannot change while the turn holds the input.
    if (const int ms = pausaDePaso(w.speed()); ms > 0)
        w.pause(ms);
}

// Everything of the machine's turn up to the processing of pending messages.
void mostrarSecuencia(GameWindow& w)
{
    w.setBoardEnabled(false);
    w.pause(kPausaInicial);
    if (!w.TurnoMaquina || w.EnEspera)
        return;
    w.MovMaquina = 0;
    w.MovJugador = 0;
    for (int i = 0; i < w.Nivel; ++i)
        mostrarPaso(w, i);
    LimpiarTablero(w);
    w.repaintBoard();
    if (w.Nivel < kLongitudSecuencia)
        ++w.Nivel;
    w.TurnoMaquina = false;
    w.repaintStatusBar();
}

} // namespace

int pausaDePaso(int velocidad)
{
    switch (velocidad) {
    case 1: return 2000;
    case 2: return 1200;
    case 3: return 700;
    default: return 0;
    }
}

void BJugarClick(GameWindow& w)
{
    w.EnEspera = false;
    w.TurnoMaquina = true;
    w.repaintStatusBar();
    LimpiarTablero(w);
    w.repaintBoard();
    GenerarSecuencia(w);
    w.Nivel = 1;
    JuegaMaquina(w);
    COMPROBAR_INVARIANTES(w, "BJugarClick");
}

void JuegaMaquina(GameWindow& w)
{
    mostrarSecuencia(w);
    // A press of "Jugar" taken while an ended turn dispatches its pending messages would
    // nest a whole new turn per press. Instead the new turn stops short of its own
    // dispatching: the enclosing turn's dispatching goes on with the same queue, in the same
    // order, and enables the board afterwards, so the stack stays flat whatever the input.
    if (w.turnosDespachando > 0)
        return;
    {
        Despachando despachando(w);
        COMPROBAR_INVARIANTES(w, "JuegaMaquina, processing pending messages");
        w.processPendingMessages();
    }
    w.setBoardEnabled(true);
}
