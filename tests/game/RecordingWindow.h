#pragma once

#include "GameWindow.h"

#include <deque>
#include <string>
#include <vector>

// The window on virtual time: every call the rules make that a player could see goes into
// a timeline, a pause advances the clock, and input queued by the test waits until the
// rules process pending messages (or the idle loop, runUntilIdle, takes it).
class RecordingWindow : public GameWindow {
public:
    explicit RecordingWindow(std::uint32_t seed = 1);

    // Input made by the player at virtual time `at` (default: now).
    void click(int col, int fila, int at = -1);  // a release over the centre of a cell
    void clickAt(int x, int y, int at = -1);     // a release at a board pixel, maybe off the cells
    void pressJugar(int at = -1);
    void moveSpeed(int position, int at = -1);

    // The message loop while no handler runs: takes the queued input in order of time.
    void runUntilIdle();

    // Lines recorded since the last call, one per line, then forgets them.
    std::string takeTimeline();
    std::vector<std::string> timeline;
    int now = 0;
    bool boardEnabled = true;
    int speedPosition = 1;
    int deepestDispatch = 0;
    bool recording = true; // off for very long runs

    std::string cellMark(int col, int row) const override;
    void setCellMark(int col, int row, const std::string& mark) override;
    void repaintBoard() override;
    void repaintStatusBar() override;
    void setStatusLine(const std::string& text) override;
    int speed() const override;
    void setBoardEnabled(bool enabled) override;
    void pause(int milliseconds) override;
    void processPendingMessages() override;
    void beep() override;
    void showModalMessage(const std::string& text) override;

protected:
    struct Input {
        enum class Kind { Release, Jugar, Speed } kind;
        int x = 0, y = 0, value = 0;
        int at = 0;
    };
    void queue(Input input);
    void dispatch(const Input& input);
    void record(const std::string& line);
    std::deque<Input> pending_;

private:
    std::string marks_[kLado][kLado];
    int dispatchDepth_ = 0;
};
