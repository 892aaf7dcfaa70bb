#pragma once

#include <cstdint>

// The game's own pseudo-random source: a 64-bit linear congruential generator.
// Nothing but the sequence draws from it, so a seed fixes every game of a run.
class RandomSource {
public:
    // The upper 32 bits of the state start at zero.
    void seed(std::uint32_t value) { state_ = value; }

    // One draw: an integer in 0..2147483647.
    std::int32_t next();

    // A random integer in 0..n-1 for n > 0; Azar(0) is 0 and makes no draw.
    std::int32_t Azar(std::int32_t n);

private:
    std::uint64_t state_ = 0;
};
