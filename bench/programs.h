// The programs the bench starts, and how it starts them on its display.
#pragma once

#include "process.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brindel::bench {

struct Program {
    std::string name;
    std::string path;
    std::vector<std::string> args;
};

// The game, the bare Qt window of the same size and xlogo, in the order the table gives them.
std::vector<Program> comparedPrograms();

// Started on `display` with the xcb platform; the session bus, if any, is inherited.
std::unique_ptr<e2e::Process> start(const Program& program, const std::string& display);

} // namespace brindel::bench
