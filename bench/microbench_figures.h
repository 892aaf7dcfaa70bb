// Runs one of the Google Benchmark programs and reads back the time of each repetition.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace brindel::bench {

// Microseconds per call, one sample per repetition, by benchmark name. Throws
// std::runtime_error if the program fails or reports nothing.
std::map<std::string, std::vector<double>> measureMicrobench(const std::string& program, int repetitions,
                                                              bool quick);

} // namespace brindel::bench
