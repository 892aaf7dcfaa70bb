#pragma once

#include <QApplication>
#include <QString>

#include <exception>

// The game's application object: its title, a safety net for exceptions that
// escape event handlers, and a way to let queued events through on demand.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // Also the application name, so the window manager's class carries it.
    void setTitle(const QString& title);
    QString title() const;

    // An exception escaping a handler is shown and the program carries on.
    bool notify(QObject* receiver, QEvent* event) override;

    // A modal error box: the message, title() as caption, OK.
    void showException(const std::exception& e);
    void showException(const QString& message);

    // Dispatches everything pending, input held back by pauses and whatever the
    // handlers post included, and returns once nothing is left (so never while
    // a repeating zero-interval timer runs).
    void processMessages();

    // The main loop ends once the handler in progress returns to it; Qt first
    // asks every window to close.
    void terminate();

private:
    QString title_;
};
