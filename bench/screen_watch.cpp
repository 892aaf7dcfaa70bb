/*
 * Collects window mappings and drawings from an X server, stamps them with the steady clock, and
 * hands them out singly or as bursts. Only pump() takes events off the connection; it sorts them
 * into two queues, which nextMapping() and nextBurst() empty from the front. Waiting for one kind
 * therefore keeps the other for a later call. The stamp is the time of reading, so a caller that
 * is late to ask gets late times.
 */
#include "screen_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <set>
#include <stdexcept>

namespace brindel::bench {

namespace {

// Windows come and go under the watch (a program may destroy one before its creation is
// read here), so this connection's errors are expected and ignored; others go on as before.
std::set<_XDisplay*> watchConnections;
XErrorHandler previousHandler = nullptr;

int ignoreWatchErrors(Display* display, XErrorEvent* error)
{
    if (watchConnections.count(display) || !previousHandler)
        return 0;
    return previousHandler(display, error);
}

} // namespace

ScreenWatch::ScreenWatch(const std::string& display)
{
    m_display = XOpenDisplay(display.c_str());
    if (!m_display)
        throw std::runtime_error("cannot open display " + display);
    int damageError = 0;
    // Also fills m_damageEvent, the number from which the server counts this extension's events;
    // pump() needs it to recognise them.
    if (!XDamageQueryExtension(m_display, &m_damageEvent, &damageError)) {
        XCloseDisplay(m_display);
        throw std::runtime_error("the display has no Damage extension");
    }
    watchConnections.insert(m_display);
    // A second ScreenWatch gets ignoreWatchErrors itself back as the previous handler. Storing
    // that would make the handler call itself without end.
    if (XErrorHandler previous = XSetErrorHandler(ignoreWatchErrors); previous != ignoreWatchErrors)
        previousHandler = previous;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    // Waits until the server has taken the selection, so a window created after the constructor
    // returns is reported.
    XSync(m_display, False);
}

ScreenWatch::~ScreenWatch()
{
    // Closing can still bring in errors from earlier requests, so the connection leaves the set
    // only afterwards.
    XCloseDisplay(m_display);
    watchConnections.erase(m_display);
}

void ScreenWatch::watch(XWindow window)
{
    // A damage object on a top-level reports the drawing into its children as well.
    XDamageCreate(m_display, window, XDamageReportRawRectangles);
    XSync(m_display, False);
}

bool ScreenWatch::pump(Clock::time_point deadline)
{
    const int fd = ConnectionNumber(m_display);
    // The deadline limits only the wait for a first event; those already here are read even when
    // it has passed.
    if (XPending(m_display) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waitFor{fd, POLLIN, 0};
        // Round up: a timeout of 0 ms would spin.
        if (poll(&waitFor, 1, int((left.count() + 999) / 1000)) <= 0)
            return false;
    }
    // One stamp serves the whole batch, so events read together carry the same time.
    const Clock::time_point now = Clock::now();
    bool got = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        got = true;
        // Override-redirect windows, such as menus and tooltips, are left out here and among the
        // mappings.
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            // Watched from its creation, so a program that draws right after mapping is not missed.
            XDamageCreate(m_display, event.xcreatewindow.window, XDamageReportRawRectangles);
        } else if (event.type == MapNotify && !event.xmap.override_redirect) {
            m_mappings.push_back({now, event.xmap.window});
        } else if (event.type == m_damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            m_drawings.push_back({now, damage.drawable,
                                  QRect(damage.area.x, damage.area.y, damage.area.width, damage.area.height)});
        }
    }
    XFlush(m_display);
    return got;
}

std::optional<Mapping> ScreenWatch::nextMapping(Clock::time_point deadline)
{
    // pump() may return true without a mapping, or false early when a signal interrupts poll();
    // both go round again.
    while (m_mappings.empty()) {
        if (!pump(deadline) && Clock::now() >= deadline)
            return std::nullopt;
    }
    const Mapping mapping = m_mappings.front();
    m_mappings.pop_front();
    return mapping;
}

std::optional<Burst> ScreenWatch::nextBurst(Clock::time_point deadline, std::chrono::microseconds quietGap)
{
    while (m_drawings.empty()) {
        if (!pump(deadline) && Clock::now() >= deadline)
            return std::nullopt;
    }
    Burst burst;
    burst.first = burst.last = m_drawings.front().at;
    burst.window = m_drawings.front().window;
    for (;;) {
        while (!m_drawings.empty() && m_drawings.front().window == burst.window) {
            burst.area |= m_drawings.front().area;
            burst.parts.emplace_back(m_drawings.front().at, m_drawings.front().area);
            burst.last = m_drawings.front().at;
            m_drawings.pop_front();
        }
        if (!m_drawings.empty())
            break;  // another window's drawing ends this burst
        // From here the caller's deadline no longer counts: the burst lasts until quietGap passes
        // without an event. With a gap of 3 ms, drawings at 0, 2 and 4 ms join, and one at 9 ms
        // starts the next burst.
        if (!pump(Clock::now() + quietGap))
            break;
    }
    return burst;
}

std::optional<Clock::time_point> Burst::firstIn(const QRect& region) const
{
    // The parts are in order of arrival, so the first match is the earliest.
    for (const auto& [at, area] : parts)
        if (area.intersects(region))
            return at;
    return std::nullopt;
}

void ScreenWatch::clear()
{
    // A deadline of now reads what has arrived without waiting; left unread, it would turn up
    // after the clear.
    pump(Clock::now());
    m_mappings.clear();
    m_drawings.clear();
}

} // namespace brindel::bench
