// Runs the offscreen drawing benchmark and reads back the time of each repetition.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brindel::bench {

// Microseconds per call, one sample per repetition, by benchmark name. Throws
// std::runtime_error if the benchmark fails or reports nothing.
std::map<std::string, std::vector<double>> measureDrawing(int repetitions, bool quick);

} // namespace brindel::bench
