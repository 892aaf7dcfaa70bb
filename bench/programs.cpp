/*
 * Lists the programs to compare and starts a given one as an e2e::Process, pointed at an X display
 * through its environment.
 */
#include "programs.h"

namespace brindel::bench {

std::vector<Program> comparedPrograms()
{
    return {{"brindel", BRINDEL_PATH, {}}, {"Qt floor", FLOOR_PATH, {}}, {"xlogo", "xlogo", {}}};
}

std::unique_ptr<e2e::Process> start(const Program& program, const std::string& display)
{
    return std::make_unique<e2e::Process>(
        program.path, program.args,
        std::map<std::string, std::string>{{"DISPLAY", display}, {"QT_QPA_PLATFORM", "xcb"}});
}

} // namespace brindel::bench
