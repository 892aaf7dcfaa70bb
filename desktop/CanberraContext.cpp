#include "CanberraContext.h"

#include <mutex>

CanberraContext::CanberraContext(std::string applicationName) : applicationName_(std::move(applicationName)) {}

CanberraContext::~CanberraContext()
{
    if (context_)
        ca_context_destroy(context_);
}

int CanberraContext::open()
{
    if (opened_)
        return CA_SUCCESS;
    if (!context_) {
        const int made = ca_context_create(&context_);
        if (made != CA_SUCCESS) {
            context_ = nullptr;
            return made;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, applicationName_.c_str(), nullptr);
    }
    // Held across a server that is slow to answer, too: the other player waits on its own
    // thread, never on the window's.
    static std::mutex connecting;
    const std::lock_guard lock(connecting);
    const int result = ca_context_open(context_);
    opened_ = result == CA_SUCCESS;
    return result;
}
