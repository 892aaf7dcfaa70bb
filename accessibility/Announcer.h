#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <array>

class Announcement;
class PictureGrid;
class QWidget;

// Texts a screen reader speaks without the focus moving: the game's turns, its steps and
// answers. Nothing of it is ever drawn or takes input. Quiet while no client listens.
class Announcer : public QObject {
public:
    // The announcements come from host, which owns this (the status bar, so that a screen
    // reader says the text alone, with no role before it).
    explicit Announcer(QWidget* host);

    // Spoken after whatever the screen reader is saying; texts given together are all spoken,
    // in order.
    void announce(const QString& text);

    // As announce, once the host's window has the keyboard and whatever took it has been said
    // (from the event loop's next turn at the soonest): a window given the keyboard back (as a
    // box over it closes) has a screen reader redraw its braille line, which would wipe words
    // said just before. A window not given the keyboard within kFocusWaitMs hears them then.
    // A later call replaces a text still waiting.
    void announceOnceFocused(const QString& text);
    static constexpr int kFocusWaitMs = 2000;

    // Speaks the framed cell of the board when it takes the focus and at every move of the
    // frame, instead of the screen reader's own reading of a new row, which reads all four.
    void followBoard(PictureGrid* grid);

private:
    void announceCell(PictureGrid* grid, QPoint cell);
    void sayWhatAwaitedFocus();

    QWidget* host_;
    PictureGrid* board_ = nullptr;
    QString awaitingFocus_;
    QTimer focusWait_;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcements, said by a screen reader with no role before them. They come from
    // a notification that is never shown: a screen reader thins out announcements that come
    // close together from other objects (a show's end and the next turn, a held arrow key), but
    // takes every one from a notification.
    Announcement* source_ = nullptr;
#else
    // Before Qt had announcements of its own, a notification object spoke when shown. A screen
    // reader reads its text when it gets to it, and drops a second showing of one object still
    // waiting: each text takes the next of a few in turn.
    std::array<Announcement*, 4> announcements_{};
    std::size_t next_ = 0;
#endif
};
