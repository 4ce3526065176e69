#pragma once

#include "engine/deal_maker.h"

#include <cstdint>
#include <optional>

namespace kestrova::test {

// Machine readings fixed by the test, so a dealing can be repeated; an empty reading fails.
struct FixedSeedReadings : SeedReadings {
    std::optional<uint64_t> t = 987654321012ULL;
    std::optional<uint64_t> m = 8ULL << 30;
    std::optional<uint64_t> counter() override { return t; }
    std::optional<uint64_t> freeMemory() override { return m; }
};

} // namespace kestrova::test
