#pragma once

#include <array>
#include <utility>

// The 40 steps (column, row) that seed 1's first game shows.
constexpr std::array<std::pair<int, int>, 40> kSecuenciaSemillaUno = {{
    {2, 2}, {0, 0}, {2, 2}, {0, 0}, {3, 2}, {1, 3}, {0, 0}, {0, 1}, {3, 3}, {2, 1},
    {3, 3}, {0, 0}, {2, 0}, {2, 1}, {1, 2}, {2, 1}, {3, 3}, {0, 3}, {3, 0}, {3, 3},
    {2, 0}, {0, 0}, {1, 2}, {1, 1}, {0, 0}, {3, 3}, {2, 2}, {0, 1}, {1, 3}, {1, 2},
    {2, 2}, {1, 2}, {2, 1}, {2, 3}, {0, 2}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {0, 3}}};
