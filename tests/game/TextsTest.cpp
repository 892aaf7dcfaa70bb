/*
 * Checks the exact text of the status line and of the score message, so a changed space, accent or
 * word fails here.
 */
#include "PlayerTurn.h"
#include "Sequence.h"

#include <gtest/gtest.h>

namespace {

struct CountsCase {
    int machine, player;
    const char* line;
};

class StatusLine : public testing::TestWithParam<CountsCase> {};

TEST_P(StatusLine, showsBothCountsInPlainDecimal)
{
    EXPECT_EQ(textoMarcador(GetParam().machine, GetParam().player), GetParam().line);
}

// Unequal counts such as 12 and 5 would show up a swap of the two arguments, which 0 and 0 cannot.
INSTANTIATE_TEST_SUITE_P(Counts, StatusLine,
                         testing::Values(CountsCase{3, 0, "Máquina: 3  Mov. - Jugador: 0 Mov."},
                                         CountsCase{12, 5, "Máquina: 12  Mov. - Jugador: 5 Mov."},
                                         CountsCase{40, 39, "Máquina: 40  Mov. - Jugador: 39 Mov."},
                                         CountsCase{0, 0, "Máquina: 0  Mov. - Jugador: 0 Mov."}));

TEST(Score, namesTheStepsOfTheFailedShow)
{
    // The noun stays plural even for a count of one.
    EXPECT_EQ(textoPuntuacion(1), "Ha conseguido 1 movimientos !");
    EXPECT_EQ(textoPuntuacion(39), "Ha conseguido 39 movimientos !");
}

} // namespace
