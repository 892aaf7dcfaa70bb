/*
 * Plays the part of the window without a screen: calls from the rules become timeline lines, and
 * time is a counter moved by pauses and by input. Test input is queued in time order and reaches
 * the rules through dispatch, either from runUntilIdle between handlers or from
 * processPendingMessages inside one. Both take from the same queue, so each input is handled once.
 */
#include "RecordingWindow.h"

#include "MachineTurn.h"
#include "PlayerTurn.h"
#include "Sequence.h"

#include <algorithm>
#include <sstream>

RecordingWindow::RecordingWindow(std::uint32_t seed)
{
    // This must leave the timeline empty, since some tests compare it from the first line without
    // clearing it.
    InicializarJuego(*this, seed);
}

namespace {

// The board's own mapping: column c covers x 80c..80c+79; off the cells both are -1.
Celda celdaEn(int x, int y)
{
    // Negative values must be caught before dividing: -3 / 80 is 0 in C++ and would count as the
    // first cell.
    if (x < 0 || y < 0 || x >= 320 || y >= 320)
        return {-1, -1};
    return {x / 80, y / 80};
}

} // namespace

void RecordingWindow::click(int col, int fila, int at)
{
    // The centre of the cell: column 2 gives x = 200.
    clickAt(col * 80 + 40, fila * 80 + 40, at);
}

void RecordingWindow::clickAt(int x, int y, int at)
{
    queue({Input::Kind::Release, x, y, 0, at});
}

void RecordingWindow::pressJugar(int at)
{
    queue({Input::Kind::Jugar, 0, 0, 0, at});
}

void RecordingWindow::moveSpeed(int position, int at)
{
    queue({Input::Kind::Speed, 0, 0, position, at});
}

void RecordingWindow::queue(Input input)
{
    // A negative time, the default, means now.
    if (input.at < 0)
        input.at = now;
    // Keep the queue in the order the player acted.
    auto place = std::upper_bound(pending_.begin(), pending_.end(), input.at,
                                  [](int at, const Input& other) { return at < other.at; });
    pending_.insert(place, input);
}

void RecordingWindow::runUntilIdle()
{
    while (!pending_.empty()) {
        Input next = pending_.front();
        // Copied and removed before dispatch, because the handler may take or add input in the
        // same queue.
        pending_.pop_front();
        // Input that waited behind a long handler is taken late; the clock never goes back to its
        // own time.
        now = std::max(now, next.at);
        dispatch(next);
    }
}

void RecordingWindow::dispatch(const Input& input)
{
    switch (input.kind) {
    case Input::Kind::Release:
        // Checked when the release is taken, not when it was queued. Jugar and speed input get
        // through a disabled board.
        if (!boardEnabled) {
            record("click dropped");
            return;
        }
        record("click " + std::to_string(input.x) + "," + std::to_string(input.y));
        GridMouseUp(*this, celdaEn(input.x, input.y));
        return;
    case Input::Kind::Jugar:
        record("press Jugar");
        BJugarClick(*this);
        return;
    case Input::Kind::Speed:
        record("speed " + std::to_string(input.value));
        speedPosition = input.value;
        return;
    }
}

std::string RecordingWindow::takeTimeline()
{
    std::string text;
    for (const auto& line : timeline)
        text += line + "\n";
    timeline.clear();
    return text;
}

void RecordingWindow::record(const std::string& line)
{
    if (!recording)
        return;
    timeline.push_back("t=" + std::to_string(now) + " " + line);
}

std::string RecordingWindow::cellMark(int col, int row) const
{
    return marks_[col][row];
}

void RecordingWindow::setCellMark(int col, int row, const std::string& mark)
{
    marks_[col][row] = mark;
}

void RecordingWindow::repaintBoard()
{
    // Cells are listed row by row, so (3,0) comes before (0,1). Marks set by setCellMark show up
    // in the timeline only here.
    std::ostringstream lit;
    for (int fila = 0; fila < kLado; ++fila)
        for (int col = 0; col < kLado; ++col)
            if (marks_[col][fila] == "C1")
                lit << " (" << col << "," << fila << ")";
    record("board" + (lit.str().empty() ? std::string(" dark") : lit.str()));
}

void RecordingWindow::repaintStatusBar()
{
    // EnEspera decides first, as TurnoMaquina can be true while waiting.
    if (EnEspera)
        record("indicator PULSE  'JUGAR'");
    else
        record(TurnoMaquina ? "indicator TURNO DE LA MAQUINA" : "indicator TURNO DEL JUGADOR");
}

void RecordingWindow::setStatusLine(const std::string& text)
{
    record("status " + text);
}

int RecordingWindow::speed() const
{
    return speedPosition;
}

void RecordingWindow::setBoardEnabled(bool enabled)
{
    // Only a change is recorded, so repeated calls with the same value leave no line.
    if (enabled != boardEnabled)
        record(enabled ? "board enabled" : "board disabled");
    boardEnabled = enabled;
}

void RecordingWindow::pause(int milliseconds)
{
    // Queued input is not taken here, even if its time has passed.
    now += milliseconds;
}

void RecordingWindow::processPendingMessages()
{
    // Counts nested calls of this function only; runUntilIdle is not included.
    ++dispatchDepth_;
    deepestDispatch = std::max(deepestDispatch, dispatchDepth_);
    // Only what the player did up to now has reached the queue.
    while (!pending_.empty() && pending_.front().at <= now) {
        // Dispatching a Jugar press can play a whole show and move the clock, so the loop
        // condition is tested afresh for each input.
        Input next = pending_.front();
        pending_.pop_front();
        dispatch(next);
    }
    --dispatchDepth_;
}

void RecordingWindow::beep()
{
    record("beep");
}

void RecordingWindow::showModalMessage(const std::string& text)
{
    // Returns at once without moving the clock, so the lines after the message carry the same
    // time.
    record("message " + text);
}
