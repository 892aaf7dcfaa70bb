// XDisplay: one Xlib connection to a test display; finds windows, fakes real input through XTEST and reads the screen.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Xlib stays out of this header: its macros (None, Bool, Status, KeyPress...) break Qt and GoogleTest code.
struct _XDisplay;

namespace brindel::e2e {

using XWindow = unsigned long;  // Xlib's Window

class XDisplay {
public:
    // Throws std::runtime_error if the display cannot be opened or lacks XTEST.
    explicit XDisplay(const std::string& display);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // A mapped top-level whose _NET_WM_NAME (or WM_NAME when it has none) is exactly `title`; 0 on timeout.
    XWindow waitForWindow(const std::string& title, std::chrono::milliseconds limit);
    // Every window down to the depth waitForWindow searches: id, map state, geometry, name.
    std::string describeTree();
    QRect clientRect(XWindow window);  // in root coordinates; a null QRect if the window is gone
    // The window with its window manager's frame: its outermost ancestor below the root.
    QRect frameRect(XWindow window);
    XWindow root() const { return m_root; }
    // A property of 32-bit items (CARDINAL, ATOM, WINDOW...); empty when it is not set.
    std::vector<long> longs(XWindow window, const char* property);
    // Sets a CARDINAL property of 32-bit items, synced with the server before returning.
    void setLongs(XWindow window, const char* property, const std::vector<long>& values);
    // A property of 8-bit items (STRING, UTF8_STRING) as its raw bytes; empty when it is not set.
    std::string text(XWindow window, const char* property);
    // WM_NORMAL_HINTS' minimum and maximum size; empty sizes where a bound is not given.
    std::pair<QSize, QSize> sizeLimits(XWindow window);
    // Asks the window manager to minimise the window, as its minimise button would.
    void iconify(XWindow window);
    // Asks the window manager to activate the window, as a task bar or pager does.
    void activate(XWindow window);
    // Maps windows of its own until the window manager shows one: a manager that has only just
    // claimed the screen may not handle a new window yet.
    bool waitUntilTheManagerShowsWindows(std::chrono::milliseconds limit);
    bool isMapped(XWindow window);
    bool exists(XWindow window);

    // Fake input is synced with the server before returning, so successive calls arrive in order.
    void move(int rootX, int rootY);
    void press(int button = 1);
    void release(int button = 1);
    void click(int rootX, int rootY, int button = 1);
    void click(QPoint rootPos, int button = 1) { click(rootPos.x(), rootPos.y(), button); }
    // Gives the window the keyboard wherever the pointer is; otherwise keys go to the window under the pointer.
    void focus(XWindow window);
    // Press and release of the key producing the keysym ("Return", "Escape", "a", "A"), with Shift
    // held when the keysym needs it. Throws std::invalid_argument if no key produces it.
    void key(const std::string& keysymName);
    // The key alone, held down or let go: while it is held the server repeats it as a
    // keyboard does (see setKeyRepeat). Unshifted keysyms only.
    void keyDown(const std::string& keysymName);
    void keyUp(const std::string& keysymName);
    // The server's key repeat: the first repeat `delay` after the press, then one every `interval`.
    void setKeyRepeat(std::chrono::milliseconds delay, std::chrono::milliseconds interval);

    QImage grab(const QRect& rootRect);  // Format_RGB32, clipped to the screen
    QColor pixel(int rootX, int rootY);
    QColor pixel(QPoint rootPos) { return pixel(rootPos.x(), rootPos.y()); }
    void savePng(const QRect& rootRect, const std::string& path);

    // True as soon as `condition` holds, false if it still does not after `limit`.
    static bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                          std::chrono::milliseconds step = std::chrono::milliseconds(20));

    // Round trip of a _NET_WM_PING through the window's client; nullopt if no answer within `limit`.
    std::optional<std::chrono::microseconds> ping(XWindow window, std::chrono::milliseconds limit);
    // The same, and `whenLate` is called once if no answer has come after `lateAfter`; the time
    // it takes counts neither towards `limit` nor in the round trip returned.
    std::optional<std::chrono::microseconds> ping(XWindow window, std::chrono::milliseconds limit,
                                                  std::chrono::milliseconds lateAfter,
                                                  const std::function<void()>& whenLate);
    // What a window manager does to a client it minimises (unmap) and restores (map).
    void setMapped(XWindow window, bool mapped);
    // The keyboard bell: from listenForBells() on, bellsHeard() counts the bells rung on the
    // display. It drains this connection's event queue, so give it a connection of its own.
    void listenForBells();
    int bellsHeard();
    // What the close box would send: WM_PROTOCOLS / WM_DELETE_WINDOW.
    void requestClose(XWindow window);

    int errorCount() const { return m_errorCount; }  // X errors seen so far, e.g. on vanished windows
    _XDisplay* native() const { return m_display; }

    // Internal, called from the Xlib handlers.
    void recordError() { ++m_errorCount; }
    void recordConnectionLost() { m_lost = true; }

private:
    void checkConnection() const;
    unsigned long atom(const char* name);
    unsigned char keycodeOf(const std::string& keysymName);
    std::optional<std::string> property(XWindow window, unsigned long name);
    void sendProtocolMessage(XWindow window, long protocol, long timestamp, long extra);

    _XDisplay* m_display = nullptr;
    XWindow m_root = 0;
    int m_errorCount = 0;
    bool m_lost = false;
    long m_pingToken = 1;
    int m_xkbEventBase = -1;
    int m_bells = 0;
};

} // namespace brindel::e2e
