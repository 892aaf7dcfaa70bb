// The real game for the end-to-end tests, with three additions that the shipped program lacks:
//   --seed N   the game's random source starts from N instead of the clock, so a test that
//              gives the same N meets the same sequences;
//   the board's state on the X server: the window's property _BRINDEL_BOARD_ENABLED is 1
//   while the board takes input and 0 while the game holds it (a show, the pauses around
//   it). Nothing on screen marks the moment the board takes input again, a little after the
//   turn indicator turns; a test that waits for this property never sends input too early.
//   the way out: which one was taken is said as it is on standard error, so a
//   game that quits by itself is told from one its input ended (WayOutReport, below).
#include "Sequence.h"
#include "Startup.h"
#include "TForm1.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib names its event types as macros, which would stand in for Qt's names of the same.
#undef KeyPress

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Its own connection: Qt's is not ours to write on, and a property set here is on the server
// (XSync) before the board's enabling returns to the event loop, so before any input sent
// after it is read.
class BoardStatePublisher : public QObject {
public:
    BoardStatePublisher(TForm1& form)
        : form_(form)
        , display_(XOpenDisplay(nullptr))
    {
        if (display_)
            property_ = XInternAtom(display_, "_BRINDEL_BOARD_ENABLED", False);
        form.installEventFilter(this);
        form.Grid->installEventFilter(this);
    }
    ~BoardStatePublisher() override
    {
        if (display_)
            XCloseDisplay(display_);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((watched == form_.Grid && event->type() == QEvent::EnabledChange)
            || (watched == &form_ && event->type() == QEvent::Show))
            publish();
        return false;
    }

private:
    void publish()
    {
        if (!display_ || !form_.testAttribute(Qt::WA_WState_Created))
            return;
        const long enabled = form_.Grid->isEnabled() ? 1 : 0;
        XChangeProperty(display_, static_cast<Window>(form_.winId()), property_, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&enabled), 1);
        XSync(display_, False);
    }

    TForm1& form_;
    Display* display_;
    Atom property_ = 0;
};

// Says on standard error which way out of the game was taken, as it is taken:
//   "observed: the way out: Salir, clicked at X,Y of the window"   a left click on "Salir"
//   "observed: the way out: Salir, pressed by a key"               Space or Return on it
//   "observed: the way out: Salir"                                 any other press of it
//   "observed: the way out: a close request"                       the desktop's close
class WayOutReport : public QObject {
public:
    explicit WayOutReport(TForm1& form)
        : form_(form)
    {
        form.BSalir->installEventFilter(this);
        form.installEventFilter(this);
        // Connected after the form's own handler: the game has begun to quit when this is
        // said, and the line is out before the event loop is left.
        connect(form.BSalir, &PictureButton::clicked, this, [this] { report(QStringLiteral("Salir") + lastPress_); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_.BSalir) {
            // Seen before the button acts on it: the click it makes is told with it.
            if (event->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                const auto* release = static_cast<QMouseEvent*>(event);
                const QPoint at = form_.BSalir->mapTo(&form_, release->position().toPoint());
                lastPress_ = QStringLiteral(", clicked at %1,%2 of the window").arg(at.x()).arg(at.y());
            } else if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)
                    lastPress_ = QStringLiteral(", pressed by a key");
            }
        } else if (watched == &form_ && event->type() == QEvent::Close && event->spontaneous()) {
            report(QStringLiteral("a close request"));
        }
        return false;
    }

private:
    void report(const QString& way)
    {
        std::fprintf(stderr, "observed: the way out: %s\n", qPrintable(way));
        std::fflush(stderr);
        lastPress_.clear();
    }

    TForm1& form_;
    QString lastPress_; // how the input that reached "Salir" last came
};

std::optional<std::uint32_t> seedArgument(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seed") == 0)
            return static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::optional<std::uint32_t> seed = seedArgument(argc, argv);
    std::optional<BoardStatePublisher> publisher;
    std::optional<WayOutReport> wayOut;
    // The shipped program's start, buses and all; only the window is watched and seeded.
    return runProgram(argc, argv, [&](TForm1& form) {
        if (seed)
            InicializarJuego(form, *seed);
        publisher.emplace(form);
        wayOut.emplace(form);
    });
}
