#include "Beep.h"

#include <QApplication>

#ifdef BRINDEL_WITH_CANBERRA
#include <canberra.h>

#include <memory>

namespace {

struct ContextDeleter {
    void operator()(ca_context* context) const { ca_context_destroy(context); }
};

// One context for the program's life: it holds the connection to the sound
// server, made on the first sound.
ca_context* soundContext()
{
    static const std::unique_ptr<ca_context, ContextDeleter> context = [] {
        ca_context* made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return std::unique_ptr<ca_context, ContextDeleter>();
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, qUtf8Printable(QApplication::applicationName()),
                                nullptr);
        return std::unique_ptr<ca_context, ContextDeleter>(made);
    }();
    return context.get();
}

} // namespace

bool playThemeSound(const char* eventId)
{
    ca_context* context = soundContext();
    return context
        && ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_MEDIA_ROLE, "event", nullptr) == CA_SUCCESS;
}
#else
bool playThemeSound(const char*)
{
    // Built without a sound-theme player: only the bell below can sound.
    return false;
}
#endif

void beep()
{
    // Many desktops mute the X bell, and under Wayland there is none: it is
    // only the stand-in for a sound that could not be played.
    if (!playThemeSound("bell"))
        QApplication::beep();
}
