// GameSession: the real game under a private Xvfb, and what a player sees of it and does to it.
#pragma once

#include "process.h"
#include "x_display.h"
#include "xvfb_server.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brindel::e2e {

struct Cell {
    int col = -1, row = -1;
    bool operator==(const Cell&) const = default;
};

enum class Indicator { Machine, Player, Prompt, Unknown };

class GameSession {
public:
    // Starts Xvfb and the game (or another build of it), and waits until the window shows
    // its sixteen tiles. The game finds no sound server unless `env` names one, so its
    // failure rings the X bell; `env` adds to and overrides the game's environment.
    // By default the game is the observed build, which says when its board takes input
    // (boardTakesInput); the shipped program (BRINDEL_PATH) does not, and watchShow cannot
    // tell when its show is over.
    // Under a window manager, it is openbox unless `windowManager` names another (program
    // and arguments); any must set _NET_SUPPORTING_WM_CHECK once it runs.
    explicit GameSession(const std::string& program = BRINDEL_OBSERVED_PATH, const std::vector<std::string>& args = {},
                         bool underWindowManager = false, const std::map<std::string, std::string>& env = {},
                         const std::vector<std::string>& windowManager = {"openbox", "--sm-disable"});

    XDisplay& x() { return *m_x; }
    std::string display() const { return m_xvfb->display(); }
    Process& game() { return *m_game; }
    XWindow window() const { return m_window; }
    // The window's client area in root coordinates, read afresh: a window manager may still
    // move the window after it first shows.
    QRect client() const { return m_x->clientRect(m_window); }

    // A keyboard player's focus frame covers the edges of a cell: from here on the board's
    // pictures are compared only `pixels` in from each cell's edges.
    void setCellMargin(int pixels) { m_cellMargin = pixels; }
    // What the board shows: the one lit cell, or {-1, -1} when all are unlit.
    Cell litCell();
    bool allUnlit();
    // True when every pixel of the cell outside `covered` (root coordinates) is the lit picture's.
    bool cellLooksLit(Cell cell, const QRect& covered);
    Indicator indicator();
    // True when panel 0 shows exactly this text (an empty text: nothing written).
    bool statusShows(const std::string& text);

    QPoint cellCentre(Cell cell) const;
    QPoint jugar() const;   // a point on the "Jugar" lettering
    QPoint salir() const;   // a point on the "Salir" lettering
    // Clicks the speed control's fast end until the speed is 3; throws std::runtime_error
    // when it does not get there. Only for the observed build, which tells its speed.
    void setFastestSpeed();
    // The speed control's position, 1 to 3, as the observed build publishes it; nullopt from
    // a build that does not.
    std::optional<int> speed();

    // True while the board takes input, as the observed build publishes it; nullopt from a
    // build that does not.
    std::optional<bool> boardTakesInput();
    // True while the board's sounds are on, loaded, and free to start the next one, as the
    // observed build publishes it; nullopt from a build that does not.
    std::optional<bool> cellSoundsReady();
    bool waitUntilBoardTakesInput(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // True while a keyboard player's focus frame is drawn on the cell.
    bool focusFrameOn(Cell cell);

    // Watches a show from the moment the board stops taking input until it takes it again:
    // the cells lit meanwhile, in order (two shows, when a "Jugar" waited to be dispatched).
    // Only for the observed build. `onStep` runs as each step is first seen lit, while it is.
    std::vector<Cell> watchShow(std::chrono::milliseconds limit = std::chrono::seconds(60),
                                const std::function<void(Cell)>& onStep = {});
    // What the last watchShow saw, for a failure's message: each change of the board's
    // state or of its lit cell, in ms from the call, and the longest gap between two looks.
    std::string lastShowSeen() const { return m_showSeen; }
    bool waitFor(Indicator wanted, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The failure box, once it is mapped; 0 if it does not come.
    XWindow waitForFailureBox(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Plays the fastest one-step show and clicks a wrong cell; the failure box, or 0.
    XWindow failTheFirstStep();

private:
    // A 0/1 property the observed build sets on its window; nullopt from a build that does not.
    std::optional<bool> flag(const char* property);
    std::string whyNoWindow();
    QRect boardRect() const;
    QRect statusRect() const;

    std::unique_ptr<XvfbServer> m_xvfb;
    std::unique_ptr<XDisplay> m_x;
    std::unique_ptr<Process> m_windowManager;
    std::unique_ptr<Process> m_game;
    XWindow m_window = 0;
    QImage m_lit, m_unlit;
    QPoint m_jugar, m_salir;
    int m_cellMargin = 0;
    std::string m_showSeen;
};

} // namespace brindel::e2e
