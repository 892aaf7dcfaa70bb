// The real game for the end-to-end tests, with additions that the shipped program lacks:
//   --seed N   the game's random source starts from N instead of the clock, so a test that
//              gives the same N meets the same sequences;
//   the board's state on the X server: the window's property _BRINDEL_BOARD_ENABLED is 1
//   while the board takes input and 0 while the game holds it (a show, the pauses around
//   it). Nothing on screen marks the moment the board takes input again, a little after the
//   turn indicator turns; a test that waits for this property never sends input too early.
//   --board-late-ms N   the board is told as taking input again N ms after it does, as if
//              the game held it that much longer after the indicator turned: a test of the
//              harness sees whether its watch waits for the board or ends on the indicator;
//   the speed on the X server: the window's property _BRINDEL_SPEED is the speed control's
//   position, 1 to 3, as the game reads it for its next show;
//   the board's sounds on the X server: _BRINDEL_CELL_SOUNDS_READY is 1 while they are on,
//   loaded, and free to start the next one (looked at every 50 ms): a sound the frame asks
//   for before then may be passed over, and a test that walks the board waits for it;
//   the way out: which one was taken is said as it is on standard error, so a
//   game that quits by itself is told from one its input ended (WayOutReport, below).
#include "Sequence.h"
#include "Startup.h"
#include "TForm1.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QSlider>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib names its event types as macros, which would stand in for Qt's names of the same.
#undef KeyPress

#include <algorithm>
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
    BoardStatePublisher(TForm1& form, int boardLateMs)
        : form_(form)
        , display_(XOpenDisplay(nullptr))
        , boardLateMs_(boardLateMs)
    {
        if (display_) {
            boardProperty_ = XInternAtom(display_, "_BRINDEL_BOARD_ENABLED", False);
            speedProperty_ = XInternAtom(display_, "_BRINDEL_SPEED", False);
            soundsProperty_ = XInternAtom(display_, "_BRINDEL_CELL_SOUNDS_READY", False);
        }
        form.installEventFilter(this);
        form.Grid->installEventFilter(this);
        connect(form.Velocidad, &QSlider::valueChanged, this, [this] { publishSpeed(); });
        // The sounds load on a thread of their own, which tells nobody when it is done.
        auto* soundsLook = new QTimer(this);
        connect(soundsLook, &QTimer::timeout, this, [this] { publishSounds(); });
        soundsLook->start(50);
    }
    ~BoardStatePublisher() override
    {
        if (display_)
            XCloseDisplay(display_);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Show) {
            publishBoard();
            publishSpeed();
        } else if (watched == form_.Grid && event->type() == QEvent::EnabledChange) {
            if (form_.Grid->isEnabled() && boardLateMs_ > 0)
                // A board held again meanwhile stays told as held.
                QTimer::singleShot(boardLateMs_, this, [this] {
                    if (form_.Grid->isEnabled())
                        publishBoard();
                });
            else
                publishBoard();
        }
        return false;
    }

private:
    void publishBoard() { publish(boardProperty_, form_.Grid->isEnabled() ? 1 : 0); }
    void publishSpeed() { publish(speedProperty_, form_.Velocidad->value()); }
    void publishSounds()
    {
        const bool ready = form_.cellSoundsReady();
        if (ready != soundsReady_ || !soundsPublished_)
            soundsPublished_ = publish(soundsProperty_, ready ? 1 : 0);
        soundsReady_ = ready;
    }

    // False when there is no window to publish on yet.
    bool publish(Atom property, long value)
    {
        if (!display_ || !form_.testAttribute(Qt::WA_WState_Created))
            return false;
        XChangeProperty(display_, static_cast<Window>(form_.winId()), property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XSync(display_, False);
        return true;
    }

    TForm1& form_;
    Display* display_;
    const int boardLateMs_;
    Atom boardProperty_ = 0;
    Atom speedProperty_ = 0;
    Atom soundsProperty_ = 0;
    bool soundsReady_ = false;
    bool soundsPublished_ = false;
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

// Takes `name N` out of the arguments: the shipped program's start, given the rest, would
// refuse an option it does not know.
std::optional<unsigned long> takeNumberArgument(int& argc, char* argv[], const char* name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            const unsigned long value = std::strtoul(argv[i + 1], nullptr, 10);
            std::copy(argv + i + 2, argv + argc + 1, argv + i);  // argv[argc], the null, too
            argc -= 2;
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::optional<unsigned long> seed = takeNumberArgument(argc, argv, "--seed");
    const int boardLateMs = static_cast<int>(takeNumberArgument(argc, argv, "--board-late-ms").value_or(0));
    std::optional<BoardStatePublisher> publisher;
    std::optional<WayOutReport> wayOut;
    // The shipped program's start, buses and all; only the window is watched and seeded.
    return runProgram(argc, argv, [&](TForm1& form) {
        if (seed)
            InicializarJuego(form, static_cast<std::uint32_t>(*seed));
        publisher.emplace(form, boardLateMs);
        wayOut.emplace(form);
    });
}
