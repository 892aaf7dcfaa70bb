#pragma once

#include "GameWindow.h"

// A board cell, column first; (-1, -1) is no cell.
struct Celda {
    int col;
    int fila;
    bool operator==(const Celda&) const = default;
};

// A release of any mouse button on the board, on the cell the board mapped it to
// ((-1, -1) when it lies on no cell).
void GridMouseUp(GameWindow& window, Celda clicked);

// The failure: beep, the modal message, the board cleared and the score shown.
void Fallo(GameWindow& window);

// "Ha conseguido 3 movimientos !"
std::string textoPuntuacion(int movimientos);
