/*
 * Turns exceptions that escape an event handler into an error box, so the event loop carries on
 * with the next event.
 */
#include "Application.h"

#include "MessageLoop.h"

#include <QMessageBox>

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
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
    // exec() runs its own event loop, so events go on passing through notify() while the box is
    // open.
    box.exec();
}

// The :: below picks the free function; without it this would call itself.
void Application::processMessages()
{
    ::processMessages();
}

void Application::terminate()
{
    quit();
}
