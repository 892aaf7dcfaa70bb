#include "SettledHide.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace {

// Qt delivers a window's update request only once the frame it awaits has come and its callback
// has been destroyed by the frame thread, and no new frame is asked for until the window paints
// again: hidden at that moment, the window has no callback left for the hide to destroy.
class FrameWatch : public QObject {
public:
    FrameWatch(QWindow* window, std::function<void()> hide)
        : QObject(window)
        , hide_(std::move(hide))
    {
        window->installEventFilter(this);
        // A compositor sends no frame for a window it does not show; Qt gives up on one after
        // 100 ms and the window is not drawn meanwhile, so nothing is left racing by then.
        QTimer::singleShot(std::chrono::milliseconds(100), this, &FrameWatch::run);
        window->requestUpdate();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QObject::eventFilter(watched, event);
        const QPointer<QWindow> window = static_cast<QWindow*>(watched);
        run();
        // A window just hidden has nothing to draw; one left shown draws as it would have.
        return !window || !window->isVisible();
    }

private:
    void run()
    {
        if (!hide_)
            return;
        const std::function<void()> hide = std::move(hide_);
        hide_ = nullptr;
        deleteLater();
        hide();
    }

    std::function<void()> hide_;
};

} // namespace

bool hidingRacesFrames()
{
    static const bool races = QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
                              && QLibraryInfo::version() < QVersionNumber(6, 5);
    return races;
}

void hideAfterAwaitedFrame(QWidget& window, std::function<void()> hide)
{
    QWindow* handle = window.windowHandle();
    if (!handle || !window.isVisible()) {
        hide();
        return;
    }
    new FrameWatch(handle, std::move(hide));
}

void hideWhenFramesSettled(QWidget& window, std::function<void()> hide)
{
    if (hidingRacesFrames())
        hideAfterAwaitedFrame(window, std::move(hide));
    else
        hide();
}
