#include "Announcer.h"

#include "Announcement.h"
#include "PictureGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>

#include <utility>

Announcement::Announcement(QWidget* parent)
    : QWidget(parent)
    , words_(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    words_->setTextFormat(Qt::PlainText);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcement::say(const QString& text)
{
    hide();
    words_->setText(text);
    show();
}

Announcer::Announcer(QWidget* host)
    : QObject(host)
    , host_(host)
{
    focusWait_.setSingleShot(true);
    focusWait_.setInterval(kFocusWaitMs);
    connect(&focusWait_, &QTimer::timeout, this, &Announcer::sayWhatAwaitedFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The board says what awaited the focus itself, after its framed cell.
        if (awaitingFocus_.isEmpty() || !now || now == board_ || now->window() != host_->window())
            return;
        // Queued: after the focus event, which a screen reader shows first.
        QMetaObject::invokeMethod(this, &Announcer::sayWhatAwaitedFocus, Qt::QueuedConnection);
    });
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    source_ = new Announcement(host);
#else
    for (Announcement*& announcement : announcements_)
        announcement = new Announcement(host);
#endif
}

void Announcer::announce(const QString& text)
{
    if (!QAccessible::isActive() || text.isEmpty())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source_, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    announcements_[next_]->say(text);
    next_ = (next_ + 1) % announcements_.size();
#endif
}

void Announcer::announceOnceFocused(const QString& text)
{
    awaitingFocus_ = text;
    // A window may have had the keyboard back before the text was due, within the box's
    // closing, its board's framed cell still to be said: queued behind that, which then says
    // the text itself, after the cell. A window that counts as active with no focus inside it
    // yet (a Wayland compositor marks it active before it sends the keyboard) waits for it.
    const QWidget* focus = QApplication::focusWidget();
    if (host_->isActiveWindow() && focus && focus->window() == host_->window()) {
        QMetaObject::invokeMethod(this, &Announcer::sayWhatAwaitedFocus, Qt::QueuedConnection);
        return;
    }
    focusWait_.start();
}

void Announcer::sayWhatAwaitedFocus()
{
    focusWait_.stop();
    if (!awaitingFocus_.isEmpty())
        announce(std::exchange(awaitingFocus_, QString()));
}

void Announcer::followBoard(PictureGrid* grid)
{
    // Queued, so that it comes after the focus event of a board just entered: a screen reader
    // redraws its braille line for a new focus, which would wipe a cell said before it off the
    // display at once. A board that lost the focus again by then says nothing.
    board_ = grid;
    connect(
        grid, &PictureGrid::focusCellChanged, this,
        [this, grid](QPoint cell) {
            if (!grid->hasFocus())
                return;
            announceCell(grid, cell);
            // A board given the keyboard back says its cell, then what waited for it, which
            // the cell would otherwise take off a braille display.
            sayWhatAwaitedFocus();
        },
        Qt::QueuedConnection);
}

void Announcer::announceCell(PictureGrid* grid, QPoint cell)
{
    if (!QAccessible::isActive())
        return;
    // The same words as the cell's own name, lit or not.
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(grid);
    QAccessibleInterface* framed = board ? board->child(cell.y() * PictureGrid::ColCount + cell.x()) : nullptr;
    if (framed)
        announce(framed->text(QAccessible::Name));
}
