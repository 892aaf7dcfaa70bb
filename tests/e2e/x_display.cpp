/*
 * Drives one X display over a single Xlib connection: it finds and inspects windows, injects input
 * through XTEST, reads the screen back and talks to clients as a window manager would. X errors
 * and a lost connection do not end the process; they come back through callbacks to the owning
 * object, and checkConnection() turns a loss into an exception. Requests that get no reply are
 * followed by XSync, so the server has processed them on return, though a client or window manager
 * may not have reacted yet; waitUntil() is for that. ping() and bellsHeard() drain the same event
 * queue, so collect bells before a ping.
 */
#include "x_display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace brindel::e2e {

namespace {

// Xlib has one process-wide error handler; it finds the connection the error belongs to here.
std::mutex registryMutex;
// Pointers here are not owned: the constructor adds an entry and the destructor removes it, both
// under registryMutex.
std::map<Display*, XDisplay*> registry;

// Xlib calls this while it reads from the connection, so the error of a request without a reply
// surfaces at a later round trip, such as XSync. With it in place, asking about a window that has
// just vanished makes the Xlib call fail instead of ending the run.
int recordXError(Display* display, XErrorEvent*)
{
    std::lock_guard lock(registryMutex);
    // An error on a connection that no XDisplay registered is dropped.
    if (auto found = registry.find(display); found != registry.end())
        found->second->recordError();
    return 0;
}

// Both Xlib defaults exit the whole test run when Xvfb dies; returning from both instead leaves
// the connection unusable, which checkConnection() turns into an exception.
int ignoreIOError(Display*)
{
    return 0;
}

// Set per connection, with the XDisplay itself as `owner`, so no registry lookup is needed.
void recordIOError(Display*, void* owner)
{
    static_cast<XDisplay*>(owner)->recordConnectionLost();
}

// Scales one colour field of a pixel to 0..255, whatever its width; the mask's bits must be
// contiguous. With mask 0xf800 and a field of 16, maximum is 31 and the result 16 * 255 / 31 =
// 131; an 8-bit field comes out unchanged.
int channel(unsigned long pixel, unsigned long mask)
{
    // For an empty mask countr_zero gives the type's full width, and shifting by that is
    // undefined.
    if (mask == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long maximum = mask >> std::countr_zero(mask);
    return int(value * 255 / maximum);
}

} // namespace

// Throws when the display cannot be opened or lacks XTEST, which move(), press() and key() depend
// on.
XDisplay::XDisplay(const std::string& display)
{
    m_display = XOpenDisplay(display.c_str());
    if (!m_display)
        throw std::runtime_error("cannot open X display " + display);
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
        // The destructor does not run for a constructor that throws, so the connection is closed
        // by hand.
        XCloseDisplay(m_display);
        throw std::runtime_error("X display " + display + " has no XTEST extension");
    }
    {
        // The lock ends with this block: the XSync below may call recordXError, which takes the
        // same mutex and would deadlock.
        std::lock_guard lock(registryMutex);
        registry[m_display] = this;
    }
    XSetErrorHandler(recordXError);
    XSetIOErrorHandler(ignoreIOError);
    XSetIOErrorExitHandler(m_display, recordIOError, this);
    m_root = DefaultRootWindow(m_display);
    // A client answers a ping by sending it to the root for the window manager's masks; Qt 6.4
    // uses StructureNotify|SubstructureRedirect, others SubstructureNotify|SubstructureRedirect.
    // SubstructureRedirect is the window manager's alone, so select the other two.
    XSelectInput(m_display, m_root, StructureNotifyMask | SubstructureNotifyMask);
    XSync(m_display, False);
}

XDisplay::~XDisplay()
{
    // Closing still talks to the server, so a lost connection is left alone. The registry entry
    // goes only afterwards, so errors reported during the close still find their owner; by then
    // m_display serves only as a key.
    if (!m_lost)
        XCloseDisplay(m_display);
    std::lock_guard lock(registryMutex);
    registry.erase(m_display);
}

// Sends nothing: it sees only a loss that an earlier Xlib call has already run into, which is why
// polling loops call it on each round.
void XDisplay::checkConnection() const
{
    if (m_lost)
        throw std::runtime_error("the connection to the X server is lost");
}

unsigned long XDisplay::atom(const char* name)
{
    // False creates a missing atom, so a name nobody has used yet still gets a valid one.
    return XInternAtom(m_display, name, False);
}

// Reads an 8-bit property of any type, at most 4096 units of four bytes (16384 bytes). A missing
// property, another format or a vanished window gives nullopt, while an empty property gives an
// empty string.
std::optional<std::string> XDisplay::property(XWindow window, unsigned long name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(m_display, window, name, 0, 4096, False, AnyPropertyType,
                                          &type, &format, &count, &remaining, &data);
    std::optional<std::string> result;
    // Built from the count, not up to the first NUL, so WM_CLASS keeps both of its NUL-ended
    // parts.
    if (status == Success && type != None && format == 8)
        result = std::string(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return result;
}

// Returns the first mapped window whose title equals `title`, or 0 when `limit` passes. The tree
// is walked afresh on each try, because windows come, go and get reparented meanwhile.
XWindow XDisplay::waitForWindow(const std::string& title, std::chrono::milliseconds limit)
{
    checkConnection();
    const Atom netWmName = atom("_NET_WM_NAME");
    XWindow found = 0;
    // Without a window manager the program's top-levels are the root's children; with one,
    // they sit inside its frames, a level or two further down.
    std::function<void(XWindow, int)> search = [&](XWindow parentWindow, int depth) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        // A window may vanish between being listed and being queried; its branch is then skipped
        // until the next try.
        if (!XQueryTree(m_display, parentWindow, &rootReturn, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count && !found; ++i) {
            // Skips the whole subtree too: a client inside an unmapped frame is not found.
            if (!isMapped(children[i]))
                continue;
            // The older WM_NAME counts only when _NET_WM_NAME is absent, not when it holds a
            // different title.
            auto name = property(children[i], netWmName);
            if (!name)
                name = property(children[i], XA_WM_NAME);
            // An absent name never equals the title. The root's children are depth 1 and the
            // descent stops at 3, so a client is found up to two levels inside a frame.
            if (name == title)
                found = children[i];
            else if (depth < 3)
                search(children[i], depth + 1);
        }
        if (children)
            XFree(children);
    };
    waitUntil(
        [&] {
            checkConnection();
            search(m_root, 1);
            return found != 0;
        },
        limit);
    return found;
}

// Lists the same three levels as waitForWindow() searches, but with unmapped windows included,
// which helps to explain why a window was not found.
std::string XDisplay::describeTree()
{
    checkConnection();
    const Atom netWmName = atom("_NET_WM_NAME");
    std::ostringstream out;
    std::function<void(XWindow, int)> describe = [&](XWindow parentWindow, int depth) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, parentWindow, &rootReturn, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a))
                continue;
            auto name = property(children[i], netWmName);
            if (!name)
                name = property(children[i], XA_WM_NAME);
            // Indexed by map_state: IsUnmapped is 0, IsUnviewable 1, IsViewable 2.
            static const char* const states[] = {"unmapped", "unviewable", "viewable"};
            // The position is relative to the parent, unlike clientRect()'s, so a client inside a
            // frame shows its offset within that frame.
            out << std::string(2 * depth, ' ') << "0x" << std::hex << children[i] << std::dec << ' '
                << states[a.map_state] << ' ' << a.width << 'x' << a.height << '+' << a.x << '+' << a.y
                << (a.override_redirect ? " override-redirect" : "") << (name ? " \"" + *name + "\"" : "") << '\n';
            if (depth < 3)
                describe(children[i], depth + 1);
        }
        if (children)
            XFree(children);
    };
    describe(m_root, 1);
    return out.str();
}

// Climbs from the window to its ancestor just below the root, which is the window manager's frame,
// or the window itself when nothing has reparented it. Gives a null rectangle if a window vanishes
// on the way.
QRect XDisplay::frameRect(XWindow window)
{
    checkConnection();
    XWindow outermost = window;
    for (;;) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, outermost, &rootReturn, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        // The parent is 0 only when the climb started at the root itself.
        if (parent == m_root || parent == 0)
            break;
        outermost = parent;
    }
    return clientRect(outermost);
}

// A missing property and an empty one both come back as an empty string.
std::string XDisplay::text(XWindow window, const char* name)
{
    checkConnection();
    return property(window, atom(name)).value_or(std::string());
}

// Reads a 32-bit property of any type; a missing one, or one of another format, gives an empty
// vector. The limit is far above property()'s because icons are long: 32 by 32 pixels take 2 +
// 1024 items.
std::vector<long> XDisplay::longs(XWindow window, const char* name)
{
    checkConnection();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> result;
    if (XGetWindowProperty(m_display, window, atom(name), 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success
        && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const long* items = reinterpret_cast<const long*>(data);
        result.assign(items, items + count);
    }
    if (data)
        XFree(data);
    return result;
}

// Replaces the property as CARDINAL. For format 32 Xlib expects an array of long even where long
// has 64 bits, so the vector's data can be passed as it is.
void XDisplay::setLongs(XWindow window, const char* name, const std::vector<long>& values)
{
    checkConnection();
    XChangeProperty(m_display, window, atom(name), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
    XSync(m_display, False);
}

// A limit the window does not declare comes back as an invalid QSize, which differs from a
// declared 0 by 0.
std::pair<QSize, QSize> XDisplay::sizeLimits(XWindow window)
{
    checkConnection();
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(m_display, window, &hints, &supplied))
        return {};
    const QSize minimum = (hints.flags & PMinSize) ? QSize(hints.min_width, hints.min_height) : QSize();
    const QSize maximum = (hints.flags & PMaxSize) ? QSize(hints.max_width, hints.max_height) : QSize();
    return {minimum, maximum};
}

// Only asks the window manager, by a message to the root; without one nothing happens. Poll
// isMapped() for the result.
void XDisplay::iconify(XWindow window)
{
    checkConnection();
    XIconifyWindow(m_display, window, DefaultScreen(m_display));
    XSync(m_display, False);
}

// Asks the window manager to raise and focus the window, where focus() sets the input focus
// directly.
void XDisplay::activate(XWindow window)
{
    checkConnection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: not subject to focus-stealing prevention
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_display, False);
}

// The window's area in root coordinates, without borders; null if the window is gone. The
// attributes' own x and y are relative to the parent, so the origin is translated: a client at
// 4,30 in a frame at 100,50 gives 104,80.
QRect XDisplay::clientRect(XWindow window)
{
    checkConnection();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return {};
    int x = 0, y = 0;
    Window child;
    if (!XTranslateCoordinates(m_display, window, m_root, 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, attributes.width, attributes.height);
}

// Also true for a mapped window whose ancestor is unmapped; false for one that no longer exists.
bool XDisplay::isMapped(XWindow window)
{
    checkConnection();
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state != IsUnmapped;
}

bool XDisplay::waitUntilTheManagerShowsWindows(std::chrono::milliseconds limit)
{
    checkConnection();
    // Under a window manager a window shows only once the manager maps it. One mapped while
    // the manager is still starting is never shown, not even later (openbox loses it), so
    // each try is a new window.
    const auto shownWithin = [this](std::chrono::milliseconds wait) {
        // The manager intercepts the map request, so isMapped() turns true only once it has acted.
        // With no manager running, the probe is mapped at once.
        const Window probe = XCreateSimpleWindow(m_display, m_root, 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(m_display, probe);
        XSync(m_display, False);
        const bool shown = waitUntil([&] { return isMapped(probe); }, wait);
        XDestroyWindow(m_display, probe);
        XSync(m_display, False);
        return shown;
    };
    // The limit is checked only between tries of 500 ms, so it can be overrun: with 1200 ms,
    // failing tries end at about 500, 1000 and 1500 ms, and only then is false returned.
    return waitUntil([&] { return shownWithin(std::chrono::milliseconds(500)); }, limit, std::chrono::milliseconds(0));
}

bool XDisplay::exists(XWindow window)
{
    checkConnection();
    XWindowAttributes attributes;
    return XGetWindowAttributes(m_display, window, &attributes) != 0;
}

void XDisplay::move(int rootX, int rootY)
{
    checkConnection();
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), rootX, rootY, CurrentTime);
    XSync(m_display, False);
}

// The button stays down until release(), so a drag is press(), move(), release().
void XDisplay::press(int button)
{
    checkConnection();
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    XSync(m_display, False);
}

void XDisplay::release(int button)
{
    checkConnection();
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    XSync(m_display, False);
}

void XDisplay::click(int rootX, int rootY, int button)
{
    move(rootX, rootY);
    press(button);
    release(button);
}

// The window must be viewable; otherwise the server refuses with an error, which goes to
// recordError().
void XDisplay::focus(XWindow window)
{
    checkConnection();
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

// A press stamped with the same millisecond as the key's last release is how the server
// marks a held key's repeat, and how clients tell one (Qt does). A hand is never that quick:
// the server holds every fresh press back a little.
constexpr unsigned long kFreshPressDelay = 2;

// Types one keysym by name, adding Shift when the layout needs it. Throws before sending anything
// if no key produces it, so no key is left held down.
void XDisplay::key(const std::string& keysymName)
{
    checkConnection();
    const KeySym symbol = XStringToKeysym(keysymName.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
    if (code == 0)
        throw std::invalid_argument("no key produces the keysym \"" + keysymName + "\"");
    // "A" sits on the key whose plain level is "a" and whose shifted level is "A", so Shift is
    // needed; "Return" already matches the plain level.
    const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol
        && XkbKeycodeToKeysym(m_display, code, 0, 1) == symbol;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, kFreshPressDelay);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    XSync(m_display, False);
}

unsigned char XDisplay::keycodeOf(const std::string& keysymName)
{
    checkConnection();
    const KeySym symbol = XStringToKeysym(keysymName.c_str());
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
    if (code == 0)
        throw std::invalid_argument("no key produces the keysym \"" + keysymName + "\"");
    return code;
}

// Presses the physical key alone, without key()'s Shift: "A" and "a" press the same key. It stays
// down, and may repeat, until keyUp().
void XDisplay::keyDown(const std::string& keysymName)
{
    XTestFakeKeyEvent(m_display, keycodeOf(keysymName), True, kFreshPressDelay);
    XSync(m_display, False);
}

void XDisplay::keyUp(const std::string& keysymName)
{
    XTestFakeKeyEvent(m_display, keycodeOf(keysymName), False, CurrentTime);
    XSync(m_display, False);
}

// Changes the server's keyboard for all its clients, and the setting stays after this call. Core
// auto-repeat is switched on first, since the rate alone would not make keys repeat.
void XDisplay::setKeyRepeat(std::chrono::milliseconds delay, std::chrono::milliseconds interval)
{
    checkConnection();
    XKeyboardControl control{};
    control.auto_repeat_mode = AutoRepeatModeOn;
    XChangeKeyboardControl(m_display, KBAutoRepeatMode, &control);
    XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, unsigned(delay.count()), unsigned(interval.count()));
    XSync(m_display, False);
}

// Copies what the screen shows there, overlapping windows included. The image covers only the part
// on screen: a 50 by 20 rectangle at x = -10 gives a 40 by 20 image whose column 0 is root x = 0.
// Null when nothing is on screen or the read fails.
QImage XDisplay::grab(const QRect& rootRect)
{
    checkConnection();
    const QRect screen(0, 0, DisplayWidth(m_display, DefaultScreen(m_display)),
                       DisplayHeight(m_display, DefaultScreen(m_display)));
    // XGetImage fails outright for a rectangle reaching outside the root.
    const QRect area = rootRect.intersected(screen);
    if (area.isEmpty())
        return {};
    XImage* image = XGetImage(m_display, m_root, area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage result(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                           channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return result;
}

// An invalid colour means the point is off screen or could not be read. Each call is a server
// round trip, so grab() once to look at many pixels.
QColor XDisplay::pixel(int rootX, int rootY)
{
    const QImage image = grab(QRect(rootX, rootY, 1, 1));
    return image.isNull() ? QColor() : QColor(image.pixel(0, 0));
}

// An empty grab cannot be saved either, so a rectangle wholly off screen throws as well.
void XDisplay::savePng(const QRect& rootRect, const std::string& path)
{
    if (!grab(rootRect).save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("cannot write " + path);
}

// Tests the condition at least once, even with a zero limit, and once more after the last sleep.
// The wait may overrun by a step and the time the condition takes; what the condition throws
// passes through.
bool XDisplay::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                         std::chrono::milliseconds step)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// Only queues the message in Xlib's buffer; the caller must flush or sync.
void XDisplay::sendProtocolMessage(XWindow window, long protocol, long timestamp, long extra)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = protocol;
    event.xclient.data.l[1] = timestamp;
    event.xclient.data.l[2] = extra;
    // An empty mask delivers the message to the client that created the window.
    XSendEvent(m_display, window, False, NoEventMask, &event);
}

// An empty callback switches the lateness notice off.
std::optional<std::chrono::microseconds> XDisplay::ping(XWindow window, std::chrono::milliseconds limit)
{
    return ping(window, limit, limit, {});
}

// Measures how long the client takes to answer _NET_WM_PING, which it does from its event loop;
// nullopt if no answer comes within `limit`. If none has come by `lateAfter`, whenLate runs once,
// and its own running time counts neither towards the limit nor the result.
std::optional<std::chrono::microseconds> XDisplay::ping(XWindow window, std::chrono::milliseconds limit,
                                                       std::chrono::milliseconds lateAfter,
                                                       const std::function<void()>& whenLate)
{
    checkConnection();
    const Atom wmProtocols = atom("WM_PROTOCOLS");
    const Atom netWmPing = atom("_NET_WM_PING");
    // The timestamp doubles as a token, so a late answer to an earlier ping is not taken for this one.
    const long token = m_pingToken++;

    // Everything queued so far (map and configure notices from the root) is stale.
    XSync(m_display, False);
    // Bell notices not yet counted are dropped here too.
    while (XPending(m_display)) {
        XEvent discarded;
        XNextEvent(m_display, &discarded);
    }

    auto start = std::chrono::steady_clock::now();
    auto deadline = start + limit;
    const auto late = start + lateAfter;
    bool toldLate = !whenLate;
    sendProtocolMessage(window, long(netWmPing), token, long(window));
    XFlush(m_display);
    for (;;) {
        // Empties Xlib's own queue before polling: events it has already read no longer make the
        // socket readable, so poll() would sleep past them.
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            const XClientMessageEvent& message = event.xclient;
            // The client sends the message back with its window field changed to the root, so the
            // pinged window is recognised by data.l[2].
            if (event.type == ClientMessage && message.window == m_root
                && message.message_type == wmProtocols && message.data.l[0] == long(netWmPing)
                && message.data.l[1] == token && message.data.l[2] == long(window))
                return std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - start);
        }
        checkConnection();
        const auto now = std::chrono::steady_clock::now();
        if (!toldLate && now >= late) {
            toldLate = true;
            whenLate();
            const auto spent = std::chrono::steady_clock::now() - now;
            // With a limit of 1000 ms, lateAfter 200 and a callback taking 300, the deadline moves
            // to 1300 and an answer at 700 is reported as 400.
            start += spent;
            deadline += spent;
            continue;
        }
        const auto until = toldLate ? deadline : std::min(deadline, late);
        // Rounded up, so a last fraction of a millisecond sleeps 1 ms rather than spinning on a
        // zero timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
        if (left.count() <= 0 && until == deadline)
            return std::nullopt;
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        // May wake early for an unrelated event; the loop then works out the remaining time again.
        poll(&connection, 1, int(std::max<long long>(left.count(), 0)));
    }
}

// Must come before bellsHeard(), which needs the event base stored here. The core protocol sends
// no event for a bell, hence XKB.
void XDisplay::listenForBells()
{
    checkConnection();
    int opcode = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(m_display, &opcode, &m_xkbEventBase, &errorBase, &major, &minor))
        throw std::runtime_error("the X display has no XKB extension to hear bells with");
    XkbSelectEvents(m_display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(m_display, False);
}

// Returns the running total, not the bells since the last call, so compare two readings. The XSync
// brings in notices still on their way; other events in the queue are discarded.
int XDisplay::bellsHeard()
{
    checkConnection();
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        // All XKB events share one event type; xkb_type tells the bell from the others.
        if (event.type == m_xkbEventBase
            && reinterpret_cast<const XkbAnyEvent&>(event).xkb_type == XkbBellNotify)
            ++m_bells;
    }
    return m_bells;
}

// Under a window manager the map request goes to the manager first, so the window may not be
// mapped yet on return; poll isMapped().
void XDisplay::setMapped(XWindow window, bool mapped)
{
    checkConnection();
    if (mapped)
        XMapWindow(m_display, window);
    else
        XUnmapWindow(m_display, window);
    XSync(m_display, False);
}

// Asks the client to close the window, as a title bar's close button does. The client decides, so
// poll exists() or wait for its process to end.
void XDisplay::requestClose(XWindow window)
{
    checkConnection();
    sendProtocolMessage(window, long(atom("WM_DELETE_WINDOW")), CurrentTime, 0);
    XSync(m_display, False);
}

} // namespace brindel::e2e
