#pragma once

#include <QWidget>

class QLabel;

// One announcement: a notification to a screen reader, which speaks its text each time it is
// shown (or, where Qt has announcements of its own, the object they come from, never shown).
// It has no size, paints nothing and lets every click through.
class Announcement : public QWidget {
    Q_OBJECT

public:
    explicit Announcement(QWidget* parent);

    // Hidden and shown again with the new text: the showing is what a screen reader speaks.
    void say(const QString& text);

private:
    // The text sits in a label inside the notification, not in the notification's own name:
    // a screen reader speaks a notification's name or its labels, but puts only its labels on
    // a braille display. Its own name stays empty, or the text would be spoken twice.
    QLabel* words_;
};
