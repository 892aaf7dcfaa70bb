#include "CellSounds.h"

#include "SoundStarter.h"

#include <QApplication>

#ifdef BRINDEL_WITH_CANBERRA
#include "CanberraContext.h"

#include <string>

namespace {

std::string eventId(int row, int col)
{
    return "brindel-casilla-" + std::to_string(row) + "-" + std::to_string(col);
}

// The samples through libcanberra, cached in the server under their own names: a cached
// sample starts in one round trip, where an uncached one is first read and decoded here.
class CachedSamples : public SoundStarter::Player {
public:
    CachedSamples(std::string applicationName, std::string folder)
        : context_(std::move(applicationName)), folder_(std::move(folder))
    {
    }

    bool prepare() override
    {
        if (context_.open() != CA_SUCCESS)
            return false;
        // A sample the server would not keep is still played, from its file.
        for (int row = 1; row <= 4; ++row)
            for (int col = 1; col <= 4; ++col)
                cache(row, col);
        return true;
    }

    bool play(const std::string& id) override
    {
        // The cache is taken only when the call says it may keep the sample; without the file
        // a sample the server dropped could not come back.
        return context_.open() == CA_SUCCESS
            && ca_context_play(context_.get(), 0, CA_PROP_EVENT_ID, id.c_str(), CA_PROP_MEDIA_FILENAME, path(id).c_str(),
                               CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", CA_PROP_MEDIA_ROLE, "game", nullptr)
            == CA_SUCCESS;
    }

private:
    bool cache(int row, int col)
    {
        const std::string id = eventId(row, col);
        return ca_context_cache(context_.get(), CA_PROP_EVENT_ID, id.c_str(), CA_PROP_MEDIA_FILENAME, path(id).c_str(),
                                CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", CA_PROP_MEDIA_ROLE, "game", nullptr)
            == CA_SUCCESS;
    }

    std::string path(const std::string& id) const
    {
        // "brindel-casilla-R-C" is played from casilla-R-C.wav.
        return folder_ + "/" + id.substr(std::string("brindel-").size()) + ".wav";
    }

    CanberraContext context_;
    const std::string folder_;
};

} // namespace

CellSounds::CellSounds(QString folder) : folder_(std::move(folder)) {}
CellSounds::~CellSounds() = default;

void CellSounds::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled_ && !starter_) {
        // As the bell: a sound that has not started within 50 ms is not waited for, and a
        // server that failed is left alone for a minute.
        starter_ = std::make_unique<SoundStarter>(
            std::make_unique<CachedSamples>(QApplication::applicationName().toStdString(), folder_.toStdString()),
            SoundStarter::Limits{std::chrono::milliseconds(50), std::chrono::minutes(1)});
    }
}

void CellSounds::play(int col, int row)
{
    if (enabled_ && starter_)
        starter_->play(eventId(row + 1, col + 1));
}

bool CellSounds::ready() const
{
    return enabled_ && starter_ && !starter_->busy();
}
#else
CellSounds::CellSounds(QString folder) : folder_(std::move(folder)) {}
CellSounds::~CellSounds() = default;

void CellSounds::setEnabled(bool enabled)
{
    enabled_ = enabled;
}

// Built without a sound server's player: the board stays silent.
void CellSounds::play(int, int) {}

bool CellSounds::ready() const
{
    return false;
}
#endif
