/*
 * Puts the machine's hardware, system and load into short strings, read from /proc, uname, sysconf
 * and Qt.
 */
#include "machine.h"

#include <QtGlobal>

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace brindel::bench {

namespace {

// Matches key only at the start of a line and returns what follows the colon, so "MemTotal:   16
// kB" gives "16 kB". The first match wins, as /proc/cpuinfo repeats "model name" for each CPU. A
// file that cannot be opened gives "?" too.
std::string firstLineWith(const char* path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    return "?";
}

} // namespace

std::string machineDescription()
{
    utsname system{};
    uname(&system);
    std::ostringstream out;
    out << "Machine: " << firstLineWith("/proc/cpuinfo", "model name") << ", " << sysconf(_SC_NPROCESSORS_ONLN)
        << " CPUs online, " << firstLineWith("/proc/meminfo", "MemTotal") << " memory; Linux " << system.release
        << "; Qt " << qVersion() << "; Xvfb 1024x768x24";
    return out.str();
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace brindel::bench
