#include "WindowPlacement.h"

#ifdef BRINDEL_WITH_X11
#include "FrameExtents.h"
#endif

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

// Moves the window so that shown (its client or its frame rectangle) sits in
// the middle of the screen's free area.
void centreRect(QWidget& window, const QRect& shown)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    window.move(window.pos() + screen->availableGeometry().center() - shown.center());
}

// Centres the client area as the window is shown, when its size is final, then the frame
// once the window manager has framed the window and said how wide the frame is; then gets
// out of the way for good. A window the player has moved by then is left where it is.
class Centrer : public QObject {
public:
    explicit Centrer(QWidget& window)
        : QObject(&window), window_(window)
    {
        window_.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show)
            onShow();
        else if (watched == window_.windowHandle() && event->type() == QEvent::Expose)
            onExpose();
        return false;
    }

private:
    void onShow()
    {
        window_.removeEventFilter(this);
        centreRect(window_, window_.geometry());
        placedAt_ = window_.geometry().topLeft();
        QWindow* handle = window_.windowHandle();
        if (!handle) {
            deleteLater();
            return;
        }
#ifdef BRINDEL_WITH_X11
        // The announcement may come before the first expose or long after it.
        new FrameExtentsWatcher(*handle, [this](QMargins frame) { onFrame(frame); }, this);
#endif
        handle->installEventFilter(this);
    }

    void onExpose()
    {
        if (!window_.windowHandle()->isExposed())
            return;
        window_.windowHandle()->removeEventFilter(this);
        // Not from inside the expose itself: let Qt finish handling it.
        QTimer::singleShot(0, this, [this] {
#ifdef BRINDEL_WITH_X11
            if (const std::optional<QMargins> announced = frameExtents(*window_.windowHandle())) {
                onFrame(*announced);
                return;
            }
#endif
            onFrame(frameOf(window_));
        });
    }

    // An empty frame says nothing yet: without a window manager none will come, and then
    // the client centred at show is the frame centred; with one, the real frame follows.
    void onFrame(QMargins frame)
    {
        if (done_ || frame.isNull())
            return;
        done_ = true;
        if (window_.geometry().topLeft() == placedAt_)
            centreRect(window_, window_.geometry().marginsAdded(frame));
        deleteLater();
    }

    static QMargins frameOf(const QWidget& window)
    {
        const QRect outer = window.frameGeometry(), inner = window.geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }

    QWidget& window_;
    QPoint placedAt_;
    bool done_ = false;
};

} // namespace

void centreWhenShown(QWidget& window)
{
    new Centrer(window);
}

void showCentred(QWidget& window)
{
    if (window.isVisible()) {
        // Already framed: the frame is known, so one move does it.
        centreRect(window, window.frameGeometry());
        return;
    }
    centreWhenShown(window);
    window.show();
}
