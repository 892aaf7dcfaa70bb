#include "Accessibility.h"

#include "AccessibleBoard.h"
#include "AccessibleControls.h"
#include "AccessibleStatusBar.h"
#include "Announcement.h"
#include "PictureButton.h"
#include "PictureGrid.h"
#include "StatusBar.h"
#include "TrackBar.h"

#include <QWidget>

namespace {

QAccessibleInterface* ourWidgets(const QString& className, QObject* object)
{
    if (className == QLatin1String("PictureGrid"))
        return new AccessibleBoard(static_cast<PictureGrid*>(object));
    if (className == QLatin1String("StatusBar"))
        return new AccessibleStatusBar(static_cast<StatusBar*>(object));
    if (className == QLatin1String("PictureButton"))
        return new AccessiblePictureButton(static_cast<PictureButton*>(object));
    if (className == QLatin1String("TrackBar"))
        return new AccessibleTrackBar(static_cast<TrackBar*>(object));
    // Spoken each time it is shown, without the focus moving.
    if (className == QLatin1String("Announcement"))
        return new QAccessibleWidget(static_cast<Announcement*>(object), QAccessible::Notification);
    // The failure box is an alert, so a screen reader reads it as it opens.
    if (className == QLatin1String("MessageDialog"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    // A plain widget standing as a window is a frame to a screen reader, not a filler: it
    // then says the window's title when the window comes up.
    if (className == QLatin1String("QWidget") && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(ourWidgets);
}
