#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>

#include <functional>
#include <optional>

class QWindow;

// The frame the window manager has put around a top-level window, as it announces it
// (_NET_FRAME_EXTENTS on X11). Qt's own frame margins may still read zero long after the
// frame is there, so placement reads the announcement itself. Empty where there is none
// to read: before the window is framed, without a window manager, or off X11.
std::optional<QMargins> frameExtents(const QWindow& window);

// Calls back each time the window manager announces a new frame for the window; never
// off X11. Lives as long as its parent.
class FrameExtentsWatcher : public QObject, public QAbstractNativeEventFilter {
public:
    FrameExtentsWatcher(QWindow& window, std::function<void(QMargins)> announced, QObject* parent);
    ~FrameExtentsWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWindow& window_;
    std::function<void(QMargins)> announced_;
    unsigned atom_ = 0;
};
