#pragma once

#include "GameState.h"

#include <string>

// Everything the rules do to the window, and nothing more. The Qt window implements it;
// the tests implement it with a recorder on virtual time.
class GameWindow : public GameState {
public:
    virtual ~GameWindow() = default;

    // 0 <= col, row < 4; "" is unlit, "C1" lit.
    virtual std::string cellMark(int col, int row) const = 0;
    virtual void setCellMark(int col, int row, const std::string& mark) = 0;
    // The whole board painted from its marks before returning.
    virtual void repaintBoard() = 0;
    // The whole status bar painted, the turn indicator from the flags, before returning.
    virtual void repaintStatusBar() = 0;
    // The status line (panel 0), on screen when this returns.
    virtual void setStatusLine(const std::string& text) = 0;
    // The speed control's current position.
    virtual int speed() const = 0;
    // A disabled board takes no click, also none that was queued while it was disabled.
    virtual void setBoardEnabled(bool enabled) = 0;
    // Holds the game for ms milliseconds; the player's input waits in the queue meanwhile.
    virtual void pause(int milliseconds) = 0;
    // Dispatches every pending message, nested handlers included, until none is left.
    virtual void processPendingMessages() = 0;
    virtual void beep() = 0;
    // Modal; returns when the player has closed it.
    virtual void showModalMessage(const std::string& text) = 0;

    // How many turns are dispatching pending messages right now (see JuegaMaquina).
    int turnosDespachando = 0;
};
