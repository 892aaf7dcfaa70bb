#pragma once

#include <QString>

#include <memory>

class SoundStarter;

// The board's sixteen sounds (casilla-ROW-COL.wav in folder, 1-based), played through the
// desktop's sound server on a thread of their own, with the same start limit as the bell.
// Nothing connects to the server, nor loads a sample, until they are first turned on.
class CellSounds {
public:
    explicit CellSounds(QString folder);
    ~CellSounds();
    CellSounds(const CellSounds&) = delete;
    CellSounds& operator=(const CellSounds&) = delete;

    bool enabled() const { return enabled_; }
    // Turning them on connects and has the server keep every sample, in the background, so
    // that the first sound starts as quickly as the later ones.
    void setEnabled(bool enabled);

    // 0 <= col, row < 4. Nothing while off, or when there is no server or no sample.
    void play(int col, int row);

    // True while on, done with loading, and starting no sound: the next play() is not passed
    // over. While the samples load, a cell's sound is skipped rather than kept waiting.
    bool ready() const;

private:
    const QString folder_;
    bool enabled_ = false;
    std::unique_ptr<SoundStarter> starter_;
};
