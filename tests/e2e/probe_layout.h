// Geometry and colours of xdriver_probe, shared by the probe and the driver's self-test.
#pragma once

#include <QColor>
#include <QRect>

namespace brindel::e2e::probe {

constexpr int width = 240;
constexpr int height = 180;
constexpr QRect colourArea(0, 0, width, 120);
constexpr QRect button(20, 130, 200, 40);

// Each click (or Return) moves the area to the next colour, wrapping round.
constexpr QRgb colours[] = {0xff2060c0, 0xffe04020, 0xff20a040};
constexpr int colourCount = int(sizeof colours / sizeof colours[0]);

} // namespace brindel::e2e::probe
