#include "BusChoice.h"

#ifdef BRINDEL_WITH_X11
#include "AtSpiBus.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

const char* const kNoBus = "unix:path=/nonexistent/brindel/no-session-bus";

namespace {

bool isSocket(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    for (std::string_view rest = path ? path : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setEnvironment(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

BusAddresses chooseBuses(const BusAddresses& given, const BusSurroundings& around)
{
    BusAddresses chosen = given;
    // Named outright, the accessibility bus is the only one Qt's bridge uses; a silent one
    // would hold start-up as long as a silent session bus.
    if (chosen.accessibility) {
        const BusAnswer answer = around.check(*chosen.accessibility);
        if (answer == BusAnswer::Silent || answer == BusAnswer::Unreachable)
            chosen.accessibility.reset();
    }

    const std::optional<std::string> session = given.session ? given.session : around.userBus;
    bool sessionOff = false;
    if (session) {
        const BusAnswer answer = around.check(*session);
        sessionOff = answer == BusAnswer::Silent || answer == BusAnswer::Unreachable;
    } else {
        // With no bus to find, libdbus asks dbus-launch for one; without dbus-launch it only
        // fails, down an error path that does not free what it took.
        sessionOff = !around.canLaunchBus;
    }
    if (!sessionOff)
        return chosen;
    chosen.session = kNoBus;
    if (!chosen.accessibility && around.publishedAccessibilityBus) {
        if (const std::optional<std::string> published = around.publishedAccessibilityBus();
            published && around.check(*published) == BusAnswer::Answered)
            chosen.accessibility = published;
    }
    return chosen;
}

bool settleBuses()
{
    const BusAddresses given{environment("DBUS_SESSION_BUS_ADDRESS"), environment("AT_SPI_BUS_ADDRESS")};
    BusSurroundings around;
    // A working bus answers within a few milliseconds; these limits only bound how long a
    // silent one can hold the window back.
    around.check = [](const std::string& address) { return checkBus(address, std::chrono::milliseconds(300)); };
#ifdef BRINDEL_WITH_X11
    const std::optional<std::string> platform = environment("QT_QPA_PLATFORM");
    if (environment("DISPLAY") && (!platform || platform->rfind("xcb", 0) == 0))
        around.publishedAccessibilityBus = [] { return publishedAccessibilityBus(); };
#endif
    if (const std::optional<std::string> runtime = environment("XDG_RUNTIME_DIR");
        runtime && !runtime->empty() && isSocket(*runtime + "/bus"))
        around.userBus = "unix:path=" + *runtime + "/bus";
    around.canLaunchBus = environment("DISPLAY") && onPath("dbus-launch");

    const BusAddresses chosen = chooseBuses(given, around);
    if (chosen == given)
        return chosen.accessibility.has_value();
    if (given.session && chosen.session != given.session)
        std::fprintf(stderr, "brindel: el bus de sesión no responde; se juega sin él%s\n",
                     chosen.accessibility ? ", con el bus de accesibilidad del escritorio" : "");
    setEnvironment("DBUS_SESSION_BUS_ADDRESS", chosen.session);
    setEnvironment("AT_SPI_BUS_ADDRESS", chosen.accessibility);
    return chosen.accessibility.has_value();
}
