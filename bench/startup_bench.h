// Start-up of a program as the screen sees it: from exec to its window mapped, and to the
// first time the window shows its settled picture in full.
#pragma once

#include "programs.h"
#include "screen_watch.h"
#include "x_display.h"

#include <QImage>

#include <map>
#include <string>

namespace brindel::bench {

struct StartSample {
    double mappedMs = 0;
    double frameMs = 0;
    long peakKb = 0;  // peak resident size once the first frame is up
};

class StartupBench {
public:
    explicit StartupBench(const std::string& display);

    // An untimed first start: fills the caches and takes the settled picture later starts wait for.
    void prepare(const Program& program);
    // Throws std::runtime_error if the window or its picture does not come.
    StartSample run(const Program& program);

private:
    std::string m_display;
    e2e::XDisplay m_x;
    ScreenWatch m_watch;
    std::map<std::string, QImage> m_settled;
};

} // namespace brindel::bench
