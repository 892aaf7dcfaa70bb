#include "MachineTurn.h"
#include "RecordingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

TEST(Nesting, jugarPressedDuringEachShowPlaysTheShowsInOrderAndEnablesTheBoardOnceAtTheEnd)
{
    RecordingWindow window(1);
    window.speedPosition = 3;
    window.pressJugar(0);
    window.pressJugar(1200); // during the first game's show
    window.pressJugar(2000); // during the second game's show, 1700 to 3400
    window.runUntilIdle();
    EXPECT_EQ(window.takeTimeline(),
              "t=0 press Jugar\n"
              "t=0 indicator TURNO DE LA MAQUINA\n"
              "t=0 board dark\n"
              "t=0 board disabled\n"
              "t=1000 board (2,2)\n"
              "t=1000 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=1700 board dark\n"
              "t=1700 indicator TURNO DEL JUGADOR\n"
              "t=1700 press Jugar\n"
              "t=1700 indicator TURNO DE LA MAQUINA\n"
              "t=1700 board dark\n"
              "t=2700 board (1,0)\n"
              "t=2700 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=3400 board dark\n"
              "t=3400 indicator TURNO DEL JUGADOR\n"
              "t=3400 press Jugar\n"
              "t=3400 indicator TURNO DE LA MAQUINA\n"
              "t=3400 board dark\n"
              "t=4400 board (2,0)\n"
              "t=4400 status Máquina: 1  Mov. - Jugador: 0 Mov.\n"
              "t=5100 board dark\n"
              "t=5100 indicator TURNO DEL JUGADOR\n"
              "t=5100 board enabled\n");
}

// A player who presses "Jugar" during every show: each press is queued while the show that
// the previous press started is running.
class JugarDuringEveryShow : public RecordingWindow {
public:
    int pressesLeft = 0;
    std::uintptr_t highestFrame = 0, lowestFrame = UINTPTR_MAX;

    void pause(int milliseconds) override
    {
        // The frame itself, not a local: sanitizers may move locals off the stack.
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        highestFrame = std::max(highestFrame, here);
        lowestFrame = std::min(lowestFrame, here);
        const bool stepOfANewGame = estadoDe(*this) == EstadoJuego::TurnoDeLaMaquina && MovMaquina == 1;
        if (stepOfANewGame && pressesLeft > 0) {
            --pressesLeft;
            pressJugar(now);
        }
        RecordingWindow::pause(milliseconds);
    }
};

TEST(Nesting, aHundredThousandPressesDuringShowsKeepTheStackFlat)
{
    JugarDuringEveryShow window;
    window.recording = false;
    window.speedPosition = 3;
    window.pressesLeft = 100000;
    window.pressJugar(0);
    window.runUntilIdle();
    EXPECT_EQ(window.pressesLeft, 0);
    EXPECT_EQ(window.deepestDispatch, 1);
    // Every show ran from the same few frames: a nesting turn per press would need megabytes.
    EXPECT_LT(window.highestFrame - window.lowestFrame, 16u * 1024u);
    EXPECT_EQ(estadoDe(window), EstadoJuego::TurnoDelJugador);
    EXPECT_TRUE(window.boardEnabled);
}

} // namespace
