/*
 * next() advances a 64-bit state and returns bits 32 to 62, which are never negative; Azar() takes
 * the remainder.
 */
#include "Random.h"

namespace {
constexpr std::uint64_t kMultiplier = 0x0000015A00004E35ULL;
constexpr std::uint64_t kIncrement = 1;
}

std::int32_t RandomSource::next()
{
    state_ = state_ * kMultiplier + kIncrement; // wraps modulo 2^64 by definition of uint64_t
    return static_cast<std::int32_t>((state_ >> 32) & 0x7FFFFFFF);
}

std::int32_t RandomSource::Azar(std::int32_t n)
{
    if (n <= 0)
        return 0;
    return next() % n;
}
