#include "Beep.h"

#include <QApplication>
#include <QTimer>

#ifdef BRINDEL_WITH_CANBERRA
#include "CanberraContext.h"
#include "SoundStarter.h"

#include <string>

namespace {

// The sound theme through libcanberra. Its calls wait for the sound server's answers, for up
// to half a minute when the server has stopped answering, so they run on the starter's thread.
class ThemeSounds : public SoundStarter::Player {
public:
    explicit ThemeSounds(std::string applicationName) : context_(std::move(applicationName)) {}

    // Connects, and has the server keep the bell: a cached sound starts in one round trip to
    // the server, where an uncached one is first read and decoded here.
    bool prepare() override
    {
        if (context_.open() != CA_SUCCESS)
            return false;
        ca_context_cache(context_.get(), CA_PROP_EVENT_ID, "bell", CA_PROP_MEDIA_ROLE, "event", nullptr);
        return true;
    }

    bool play(const std::string& eventId) override
    {
        return context_.open() == CA_SUCCESS
            && ca_context_play(context_.get(), 0, CA_PROP_EVENT_ID, eventId.c_str(), CA_PROP_MEDIA_ROLE, "event",
                               nullptr)
            == CA_SUCCESS;
    }

private:
    CanberraContext context_;
};

// One connection to the sound server for the program's life, made in the background.
SoundStarter& themeSounds()
{
    // The bell comes before a modal box, which must not wait for it: 50 ms is more than a
    // working server takes to start a sound, and little enough to pass unnoticed. A server
    // that failed is left alone for a minute: one started after the game is found then.
    static SoundStarter starter(std::make_unique<ThemeSounds>(QApplication::applicationName().toStdString()),
                                SoundStarter::Limits{std::chrono::milliseconds(50), std::chrono::minutes(1)});
    return starter;
}

} // namespace

void prepareBell()
{
    themeSounds();
}

void beep()
{
    switch (themeSounds().play("bell")) {
    case SoundStarter::Start::Started:
        return;
    case SoundStarter::Start::Failed:
        break;
    case SoundStarter::Start::Pending:
        // A busy server may still start the sound a little later, and the box must not wait
        // for it: the X bell stands in only if the sound has not started by the time it would
        // no longer sound like the failure's, and never beside it.
        QTimer::singleShot(std::chrono::milliseconds(450), qApp, [] {
            if (themeSounds().lastStarted() != true)
                QApplication::beep();
        });
        return;
    }
    // Many desktops mute the X bell, and under Wayland there is none: it is only the
    // stand-in for a sound that could not be started.
    QApplication::beep();
}
#else
void prepareBell()
{
}

void beep()
{
    // Built without a sound-theme player: the X bell is the bell.
    QApplication::beep();
}
#endif
