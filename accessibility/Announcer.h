#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <array>

class Announcement;
class PictureGrid;
class QWidget;

// Texts a screen reader speaks without the focus moving: the game's turns, its steps and
// answers. Nothing of it is ever drawn or takes input. Quiet while no client listens.
class Announcer : public QObject {
public:
    // The announcements live inside host, which owns them and this (the status bar, so that
    // a screen reader says the text alone, with no role before it).
    explicit Announcer(QWidget* host);

    // Spoken after whatever the screen reader is saying; texts given together are all spoken,
    // in order.
    void announce(const QString& text);

    // Speaks the framed cell of the board when it takes the focus and at every move of the
    // frame, instead of the screen reader's own reading of a new row, which reads all four.
    void followBoard(PictureGrid* grid);

private:
    void announceCell(PictureGrid* grid, QPoint cell);

    // A screen reader reads an announcement's text when it gets to it, and drops a second
    // showing of one object still waiting: each text takes the next of a few in turn.
    std::array<Announcement*, 4> announcements_{};
    std::size_t next_ = 0;
};
