// ScreenWatch: an X connection of its own that reports, with the moment each arrives, the
// top-level windows programs map and every drawing into them, so timings are read on the
// screen's side of the wire rather than from the program's own clock.
#pragma once

#include <QRect>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;

namespace brindel::bench {

using Clock = std::chrono::steady_clock;
using XWindow = unsigned long;

// Drawings that follow each other with less than a quiet gap between them: what one repaint
// of a program puts on the screen.
struct Burst {
    Clock::time_point first;  // when the first of them arrived
    Clock::time_point last;
    XWindow window = 0;
    QRect area;  // their union, in window coordinates
    std::vector<std::pair<Clock::time_point, QRect>> parts;
    // When the first drawing touching `region` arrived. A program may paint the same picture
    // again right after (the game repaints its board when the form repaints): the first is
    // the one that changed the screen.
    std::optional<Clock::time_point> firstIn(const QRect& region) const;
};

struct Mapping {
    Clock::time_point at;
    XWindow window = 0;
};

class ScreenWatch {
public:
    // Watches every top-level window created on `display` from now on.
    explicit ScreenWatch(const std::string& display);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Also watches the drawings into a window that existed before this watch.
    void watch(XWindow window);
    // The next top-level window mapped; nullopt at the deadline.
    std::optional<Mapping> nextMapping(Clock::time_point deadline);
    // The next burst of drawings into any watched window; nullopt at the deadline.
    std::optional<Burst> nextBurst(Clock::time_point deadline,
                                   std::chrono::microseconds quietGap = std::chrono::milliseconds(3));
    // Forgets everything seen so far.
    void clear();

private:
    struct Drawing {
        Clock::time_point at;
        XWindow window;
        QRect area;
    };
    // Reads what the server has sent, waiting for it until `deadline`; false if nothing came.
    bool pump(Clock::time_point deadline);

    _XDisplay* m_display = nullptr;
    int m_damageEvent = 0;
    std::deque<Mapping> m_mappings;
    std::deque<Drawing> m_drawings;
};

} // namespace brindel::bench
