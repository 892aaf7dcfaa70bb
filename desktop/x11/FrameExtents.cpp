/*
 * Reads a window's frame widths from an X property over Qt's own connection. frameExtents() asks
 * once, while FrameExtentsWatcher filters native events and reads again when the property gets a
 * new value. The watcher passes the result on through a queued call, and lets the event continue
 * to Qt.
 */
#include "FrameExtents.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The connection is borrowed from Qt and must not be closed here; null means another platform
// plugin is running.
xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The 0 creates the atom if nobody has used the name yet, so a watcher made before any window
// manager announcement already has the value to compare with.
xcb_atom_t extentsAtom(xcb_connection_t* connection)
{
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, sizeof name - 1, name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<QMargins> readExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom)
{
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // The length is in bytes: four 32-bit values make 16, and a missing or differently shaped
    // property is refused before the values are read.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    // left, right, top, bottom
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle two are swapped: a property of 1, 2,
    // 30, 3 becomes QMargins(1, 30, 2, 3).
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

} // namespace

std::optional<QMargins> frameExtents(const QWindow& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return std::nullopt;
    const xcb_atom_t atom = extentsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    return readExtents(connection, xcb_window_t(window.winId()), atom);
}

FrameExtentsWatcher::FrameExtentsWatcher(QWindow& window, std::function<void(QMargins)> announced,
                                         QObject* parent)
    : QObject(parent), window_(window), announced_(std::move(announced))
{
    if (xcb_connection_t* connection = x11Connection()) {
        atom_ = extentsAtom(connection);
        if (atom_ != XCB_ATOM_NONE)
            qGuiApp->installNativeEventFilter(this);
    }
}

FrameExtentsWatcher::~FrameExtentsWatcher()
{
    // The application object may already be gone when the watcher is destroyed.
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool FrameExtentsWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask drops the top bit, which X sets on events that another client sent.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->atom != atom_ || notify->window != xcb_window_t(window_.winId())
        || notify->state != XCB_PROPERTY_NEW_VALUE)
        return false;
    // Read after Qt has seen the event too: the callback may move the window.
    if (const std::optional<QMargins> extents = readExtents(x11Connection(), notify->window, atom_)) {
        const QMargins margins = *extents;
        // With this as the context, Qt drops the queued call if the watcher is destroyed first.
        QMetaObject::invokeMethod(this, [this, margins] { announced_(margins); }, Qt::QueuedConnection);
    }
    return false;
}
