// The real game for the end-to-end tests, with two additions that the shipped program lacks:
//   --seed N   the game's random source starts from N instead of the clock, so a test that
//              gives the same N meets the same sequences;
//   the board's state on the X server: the window's property _BRINDEL_BOARD_ENABLED is 1
//   while the board takes input and 0 while the game holds it (a show, the pauses around
//   it). Nothing on screen marks the moment the board takes input again, a little after the
//   turn indicator turns; a test that waits for this property never sends input too early.
#include "Sequence.h"
#include "Startup.h"
#include "TForm1.h"

#include <QEvent>
#include <QObject>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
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
    // The shipped program's start, buses and all; only the window is watched and seeded.
    return runProgram(argc, argv, [&](TForm1& form) {
        if (seed)
            InicializarJuego(form, *seed);
        publisher.emplace(form);
    });
}
