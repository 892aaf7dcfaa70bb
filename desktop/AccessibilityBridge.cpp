#include "AccessibilityBridge.h"

#ifdef BRINDEL_WITH_X11
#include <QObject>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

void wakeAccessibilityBridge()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility = integration ? integration->accessibility() : nullptr;
    // The AT-SPI bridge is a QObject with this slot; any other platform's bridge is left be.
    if (auto* bridge = dynamic_cast<QObject*>(accessibility))
        QMetaObject::invokeMethod(bridge, "enabledChanged", Qt::QueuedConnection, Q_ARG(bool, true));
}
#else
void wakeAccessibilityBridge()
{
    // Only the accessibility bus an X desktop publishes is ever handed to the bridge outright
    // by the game itself; without X11 there is nothing to wake.
}
#endif
