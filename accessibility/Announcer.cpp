#include "Announcer.h"

#include "Announcement.h"
#include "PictureGrid.h"

#include <QAccessible>

Announcement::Announcement(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcement::say(const QString& text)
{
    hide();
    setAccessibleName(text);
    show();
}

Announcer::Announcer(QWidget* host)
    : QObject(host)
{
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

void Announcer::followBoard(PictureGrid* grid)
{
    connect(grid, &PictureGrid::focusCellChanged, this,
                     [this, grid](QPoint cell) { announceCell(grid, cell); });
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
