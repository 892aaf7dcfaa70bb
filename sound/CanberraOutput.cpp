#include "CanberraOutput.h"

#include "CanberraLibrary.h"

#include <cstdio>

namespace {

// libcanberra answers with one set of codes for the sample and the server alike; these are
// the sample's own, after which the server is still there for the other sounds.
SoundOutput::Result resultOf(int code)
{
    switch (code) {
    case CA_SUCCESS:
        return SoundOutput::Result::Done;
    case CA_ERROR_NOTFOUND:
    case CA_ERROR_CORRUPT:
    case CA_ERROR_IO:
    case CA_ERROR_ACCESS:
    case CA_ERROR_NOTSUPPORTED:
    case CA_ERROR_TOOBIG:
        return SoundOutput::Result::SoundFailed;
    default:
        return SoundOutput::Result::ServerFailed;
    }
}

ca_proplist* propertiesOf(const CanberraLibrary& ca, const Sound& sound)
{
    ca_proplist* properties = nullptr;
    if (ca.proplistCreate(&properties) != CA_SUCCESS)
        return nullptr;
    ca.proplistSets(properties, CA_PROP_EVENT_ID, sound.id.c_str());
    if (!sound.file.empty())
        ca.proplistSets(properties, CA_PROP_MEDIA_FILENAME, sound.file.c_str());
    ca.proplistSets(properties, CA_PROP_MEDIA_ROLE, sound.role.c_str());
    // Without it a play streams the sample again, even one the server keeps.
    ca.proplistSets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "permanent");
    return properties;
}

// libcanberra's code for `call` given the sound's properties; without a connection, a state
// error, which counts as the server's.
template <typename Call>
int withProperties(const CanberraLibrary* ca, ca_context* context, const Sound& sound, Call&& call)
{
    if (!ca || !context)
        return CA_ERROR_STATE;
    ca_proplist* properties = propertiesOf(*ca, sound);
    if (!properties)
        return CA_ERROR_OOM;
    const int code = call(properties);
    ca->proplistDestroy(properties);
    return code;
}

} // namespace

CanberraOutput::CanberraOutput(std::string applicationName) : applicationName_(std::move(applicationName)) {}

CanberraOutput::~CanberraOutput()
{
    disconnect();
}

bool CanberraOutput::connect()
{
    disconnect();
    ca_ = canberraLibrary();
    if (!ca_) {
        lastConnection_ = CA_ERROR_NOTAVAILABLE;
        return false;
    }
    int result = ca_->contextCreate(&context_);
    if (result == CA_SUCCESS) {
        ca_->contextChangeProps(context_, CA_PROP_APPLICATION_NAME, applicationName_.c_str(), nullptr);
        result = ca_->contextOpen(context_);
    }
    lastConnection_ = result;
    if (result != CA_SUCCESS)
        disconnect();
    return result == CA_SUCCESS;
}

void CanberraOutput::disconnect()
{
    if (context_)
        ca_->contextDestroy(context_);
    context_ = nullptr;
}

SoundOutput::Result CanberraOutput::cache(const Sound& sound)
{
    const int code = withProperties(ca_, context_, sound, [this](ca_proplist* properties) {
        return ca_->contextCacheFull(context_, properties);
    });
    const Result result = resultOf(code);
    // The one place a player learns why a cell stays silent.
    if (result == Result::SoundFailed)
        std::fprintf(stderr, "brindel: no se puede usar el sonido %s: %s\n",
                     sound.file.empty() ? sound.id.c_str() : sound.file.c_str(), ca_->strerror(code));
    return result;
}

SoundOutput::Result CanberraOutput::play(const Sound& sound)
{
    return resultOf(withProperties(ca_, context_, sound, [this](ca_proplist* properties) {
        return ca_->contextPlayFull(context_, 0, properties, nullptr, nullptr);
    }));
}
