// The real game with one fault injected, for the end-to-end tests of the exception box.
// Built for the tests only: the shipped program has no way to inject anything.
#include "Application.h"
#include "Startup.h"

#include <QEvent>
#include <QObject>

#include <cstring>
#include <stdexcept>

namespace {

// Throws from inside the handling of the first press on the board, as a platform fault would.
class FaultOnFirstBoardPress : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!thrown_ && event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("Grid")) {
            thrown_ = true;
            throw std::runtime_error("Fallo inyectado en un manejador");
        }
        return false;
    }

private:
    bool thrown_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "startup") == 0) {
        return runGuarded(app, [&app] {
            app.setTitle(QStringLiteral("Brindel"));
            throw std::runtime_error("Fallo inyectado al arrancar");
        });
    }
    FaultOnFirstBoardPress fault;
    app.installEventFilter(&fault);
    return runGuarded(app, [&app] { createAndRun(app); });
}
