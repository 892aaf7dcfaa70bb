#include "Application.h"

#include "Accessibility.h"
#include "Pause.h"

#include <QAbstractEventDispatcher>
#include <QMessageBox>

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    installAccessibility();
}

void Application::setTitle(const QString& title)
{
    title_ = title;
    // Not the display name: on X11 Qt would append that to every caption.
    setApplicationName(title);
}

QString Application::title() const
{
    return title_;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showException(e);
    } catch (...) {
        showException(QStringLiteral("Error desconocido"));
    }
    return false;
}

void Application::showException(const std::exception& e)
{
    showException(QString::fromUtf8(e.what()));
}

void Application::showException(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, title(), message, QMessageBox::Ok);
    box.exec();
}

void Application::processMessages()
{
    // One round only dispatches what was pending when it began: events that
    // its handlers post wait for the next round, and so does input that
    // arrives while a handler sits in a pause of its own (the pause leaves it
    // in the platform's queue). So go round until a round finds nothing to
    // do, and never stop right after a round in which a pause ran.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    bool dispatched = false;
    std::uint64_t pausesBefore = 0;
    do {
        pausesBefore = pausesTaken();
        dispatched = dispatcher->processEvents(QEventLoop::AllEvents);
    } while (dispatched || pausesTaken() != pausesBefore);
}

void Application::terminate()
{
    quit();
}
