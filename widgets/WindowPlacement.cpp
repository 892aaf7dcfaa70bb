#include "WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

// Centres the client area as the window is shown, when its size is final,
// then the frame once the window manager has framed and exposed it; then
// gets out of the way for good.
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
        if (QWindow* handle = window_.windowHandle())
            handle->installEventFilter(this);
        else
            deleteLater();
    }

    void onExpose()
    {
        if (!window_.windowHandle()->isExposed())
            return;
        window_.windowHandle()->removeEventFilter(this);
        // Not from inside the expose itself: let Qt finish handling it.
        QTimer::singleShot(0, this, [this] {
            centreRect(window_, window_.frameGeometry());
            deleteLater();
        });
    }

    QWidget& window_;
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
