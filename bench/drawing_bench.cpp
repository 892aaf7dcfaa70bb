// One "repaint at once" of the board and of the status bar, on the offscreen platform: the
// drawing the game does while it holds the thread, without a display's transfer in the figure.
#include "Application.h"
#include "TForm1.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

TForm1* form = nullptr;

void repaintBoard(benchmark::State& state)
{
    // One lit cell among unlit ones, as during a show.
    form->setCellMark(1, 2, "C1");
    for (auto _ : state)
        form->repaintBoard();
    form->setCellMark(1, 2, "");
}

void repaintStatusBar(benchmark::State& state)
{
    form->TurnoMaquina = true;
    form->EnEspera = false;
    form->setStatusLine("Máquina: 12  Mov. - Jugador: 5 Mov.");
    for (auto _ : state)
        form->repaintStatusBar();
}

} // namespace

BENCHMARK(repaintBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(repaintStatusBar)->Unit(benchmark::kMicrosecond);

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    Application app(argc, argv);
    TForm1 window;
    window.show();
    QCoreApplication::processEvents();
    form = &window;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
