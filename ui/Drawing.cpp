// The drawing handlers: they read the marks and the two flags and change nothing.
#include "TForm1.h"

#include "Canvas.h"

namespace {
const QColor clRed(255, 0, 0);
const QColor clAqua(0, 255, 255);
const QString machineTurn = QStringLiteral("TURNO DE LA MAQUINA");
const QString playerTurn = QStringLiteral("TURNO DEL JUGADOR");
const QString prompt = QStringLiteral("PULSE  'JUGAR'");
}

void TForm1::GridDrawCell(QObject*, int Col, int Row, const QRect& Rect, Canvas& canvas)
{
    // Both exact tests, every time: any other mark is left undrawn. A fault in FormCreate
    // can leave the pictures unmade, and the window is shown all the same.
    if (Grid->cell(Col, Row) == QLatin1String("") && CeldaApagada)
        canvas.stretchDraw(Rect, *CeldaApagada);
    if (Grid->cell(Col, Row) == QLatin1String("C1") && CeldaEncendida)
        canvas.stretchDraw(Rect, *CeldaEncendida);
}

void TForm1::BarDrawPanel(QObject*, int, const QRect& Rect, Canvas& canvas)
{
    // The texts stand at fixed points of the bar, not relative to the panel.
    if (TurnoMaquina) {
        canvas.setBrushColor(clRed);
        canvas.fillRect(Rect);
        canvas.textOut(200, 5, machineTurn);
    } else {
        canvas.setBrushColor(clAqua);
        canvas.fillRect(Rect);
        canvas.textOut(205, 5, playerTurn);
    }
    if (EnEspera) {
        canvas.setBrushColor(palette().color(QPalette::Window)); // the button face: the window's own colour
        canvas.fillRect(Rect);
        canvas.textOut(200, 5, prompt);
    }
}

QString TForm1::turnIndicatorText() const
{
    // The text BarDrawPanel leaves on top.
    if (EnEspera)
        return prompt;
    return TurnoMaquina ? machineTurn : playerTurn;
}

void TForm1::FormPaint(QObject*)
{
    // The form is mid-paint here: a synchronous repaint of a child would paint the form
    // again from inside its own paint. Queued instead, the board is painted in the pass
    // that follows at once, and being opaque it does not bring the form back to paint.
    Grid->update();
}

void TForm1::paintEvent(QPaintEvent*)
{
    FormPaint(this);
}
