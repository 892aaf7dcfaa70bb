#pragma once

#include <QString>

#include <memory>

class SoundOutput;
class SoundPlayer;

// Every sound the game makes, through one player: the desktop's bell for a failure, and the
// board's sixteen (casilla-ROW-COL.wav in their folder, 1-based), each cell's own.
class GameSounds {
public:
    // Through the desktop's sound server; silent but for the X bell when built without one.
    explicit GameSounds(QString cellFolder);
    // Through `output` (none: the X bell alone).
    GameSounds(std::unique_ptr<SoundOutput> output, QString cellFolder);
    ~GameSounds();
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    // Connects and has the server keep the bell, in the background, so that the first bell
    // starts as quickly as the later ones.
    void prepare();
    // The failure's bell: the sound theme's "bell", or the X bell when it cannot be heard.
    // Never waits for the server.
    void bell();

    // The board's sounds on or off. Turning them on loads them in the background.
    void setCellsOn(bool on);
    bool cellsOn() const { return cellsOn_; }
    // 0 <= col, row < 4. Nothing while off. Never waits for the server.
    void playCell(int col, int row);
    // True when the cell's sound, played now, is heard: on, and the server has it.
    bool cellHeard(int col, int row) const;
    // True when any of the board's sounds is heard.
    bool anyCellHeard() const;
    // True once turning them on has come to an end, heard or not.
    bool cellsSettled() const;
    // On, done loading with some cell heard, and nothing in progress: the next cell's sound
    // starts at once.
    bool cellsReady() const;

private:
    SoundPlayer* player();

    std::unique_ptr<SoundOutput> output_; // until the player takes it
    const QString cellFolder_;
    // Null until the first sound asked for, and without an output. Shared with a bell's check
    // that may come after the window.
    std::shared_ptr<SoundPlayer> player_;
    bool cellsOn_ = false;
};
