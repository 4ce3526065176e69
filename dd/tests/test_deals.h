#pragma once

#include "engine/deal.h"

#include <cstdint>

namespace kestrova::test {

// Varied deals from a fixed sequence: deal n is always the same.
inline DealIndex mixedDeal(uint64_t n) {
    uint64_t x = n * 0x9E3779B97F4A7C15ULL + 0x1234567ULL;
    auto next = [&x] {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ULL;
        x ^= x >> 32;
        return x;
    };
    return {next() % kEastParts, next() % kSouthParts, next() % kWestParts};
}

} // namespace kestrova::test
