/*
 * Checks the random source and the sequence built from it against known values, then checks
 * general rules over 2000 seeds. Azar reduces a draw to a range, and GenerarSecuencia calls for a
 * column and then a row at each step. The number and order of draws matter as much as the results,
 * because the next game continues from the state left behind.
 */
#include "Random.h"
#include "Sequence.h"
#include "RecordingWindow.h"
#include "SeedOne.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct DrawCase {
    const char* name;
    std::uint32_t seed;
    // The first draws after seeding, in order.
    std::vector<std::int32_t> draws;
};

class RandomDraws : public testing::TestWithParam<DrawCase> {};

TEST_P(RandomDraws, seededSourceGivesTheKnownDraws)
{
    RandomSource source;
    source.seed(GetParam().seed);
    for (std::int32_t expected : GetParam().draws)
        EXPECT_EQ(source.next(), expected);
}

// Seed 0 draws 0 and then runs through the same values as seed 1.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomDraws,
                         testing::Values(DrawCase{"seedOne", 1, {346, 13854878, 1621890440, 816282396}},
                                         DrawCase{"seedZero", 0, {0, 346, 13854878, 1621890440, 816282396}},
                                         // The upper half of the state must survive a full 32-bit seed.
                                         DrawCase{"seedAllOnes", 0xFFFFFFFFu, {19674, 386986254, 633379648}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Azar, zeroReturnsZeroAndLeavesTheSourceAsItWas)
{
    RandomSource withCall, without;
    withCall.seed(1);
    without.seed(1);
    EXPECT_EQ(withCall.Azar(0), 0);
    // Equal next draws show that Azar(0) took none from the source.
    EXPECT_EQ(withCall.next(), without.next());
}

TEST(Azar, makesOneDrawPerCallAndKeepsItsRemainder)
{
    // Seed 1 draws 346, 13854878, 1621890440, 816282396.
    RandomSource source;
    source.seed(1);
    // 346 = 86 * 4 + 2. The next call uses 13854878, which also leaves 2 when divided by 7.
    EXPECT_EQ(source.Azar(4), 2);
    EXPECT_EQ(source.Azar(7), 2);
    EXPECT_EQ(source.Azar(1000), 440);
    EXPECT_EQ(source.Azar(1), 0);
}

// The first four draws leave 2, 2, 0 and 0 when divided by 4, which gives the steps (2,2) and
// (0,0).
TEST(GenerarSecuencia, seedOneGivesTheKnownFortySteps)
{
    RecordingWindow window(1);
    GenerarSecuencia(window);
    for (int i = 0; i < kLongitudSecuencia; ++i)
        EXPECT_EQ(std::make_pair(window.SecCol[i], window.SecFila[i]), kSecuenciaSemillaUno[i]) << "step " << i;
}

// Seed 1 moves a column on (step 17); most seeds never do. Both must cost 80 draws.
TEST(GenerarSecuencia, alwaysUsesExactlyEightyDrawsAndNeverRepeatsTheStepBefore)
{
    int sequencesWithAMovedColumn = 0;
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        RecordingWindow window(seed);
        RandomSource reference;
        reference.seed(seed);
        GenerarSecuencia(window);
        bool moved = false;
        for (int i = 0; i < kLongitudSecuencia; ++i) {
            // The column is drawn before the row; swapping these two lines would compare the wrong
            // draws.
            const int drawnCol = reference.Azar(4);
            const int drawnRow = reference.Azar(4);
            ASSERT_GE(window.SecCol[i], 0);
            ASSERT_LT(window.SecCol[i], 4);
            ASSERT_EQ(window.SecFila[i], drawnRow);
            // A repeated cell is avoided by changing the column alone, so the row must equal its
            // draw while the column may differ.
            moved |= window.SecCol[i] != drawnCol;
            if (i > 0) {
                ASSERT_FALSE(window.SecCol[i] == window.SecCol[i - 1] && window.SecFila[i] == window.SecFila[i - 1])
                    << "seed " << seed << " step " << i;
            }
        }
        sequencesWithAMovedColumn += moved;
        // Both sources give the same next draw only if they stand at the same point, after 2 * 40
        // draws.
        EXPECT_EQ(window.azar.next(), reference.next()) << "seed " << seed;
    }
    // Guards the test itself: without a moved column in some seed, the checks above would not have
    // covered that path.
    EXPECT_GT(sequencesWithAMovedColumn, 0);
}

TEST(GenerarSecuencia, aMovedColumnWrapsFromThreeToZero)
{
    RecordingWindow window(1);
    GenerarSecuencia(window);
    // Step 17 is drawn as (3,3), the cell of step 16.
    EXPECT_EQ(window.SecCol[16], 3);
    EXPECT_EQ(window.SecFila[16], 3);
    // (3 + 1) % 4 = 0, and the row stays as drawn.
    EXPECT_EQ(window.SecCol[17], 0);
    EXPECT_EQ(window.SecFila[17], 3);
}

} // namespace
