// What the figures were taken on.
#pragma once

#include <string>

namespace brindel::bench {

std::string machineDescription();  // CPU model, CPUs, memory, kernel, Qt
std::string loadAverage();         // the first three fields of /proc/loadavg

} // namespace brindel::bench
