#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

class DealSet;
class EntropyPool;
class Notifier;

// The machine readings that seed a dealing. The real one reads the monotonic counter and the
// available memory; tests pass fixed values.
class SeedReadings {
  public:
    virtual ~SeedReadings() = default;
    virtual std::optional<uint64_t> counter() = 0;
    virtual std::optional<uint64_t> freeMemory() = 0;
};

// clock_gettime(CLOCK_MONOTONIC_RAW) in ns and MemAvailable of /proc/meminfo.
class SystemSeedReadings : public SeedReadings {
  public:
    std::optional<uint64_t> counter() override;
    std::optional<uint64_t> freeMemory() override;
};

// MemAvailable of a /proc/meminfo text, in bytes. The text is read line by line: some lines
// (HugePages_Total, ...) carry no unit.
std::optional<uint64_t> memAvailableOf(std::string_view meminfo);

// xorshift64* with shifts 12, 25, 27.
constexpr uint64_t kGeneratorMultiplier = 0x2545F4914F6CDD1DULL;
constexpr uint64_t xorshiftStep(uint64_t x) {
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return x;
}

// Seeds, deals target - count boards from the pool, consumes them and returns the new lower bound
// of the boards setting (the count now held).
int makeDeals(DealSet& deals, EntropyPool& pool, uint64_t startCounter, SeedReadings& readings,
              Notifier& notifier);

// The dealing itself, from pool bytes and a seeded state: writes the dealing record and adds the
// boards. Bytes must hold 12 n.
void dealFromWords(DealSet& deals, int n, const uint8_t* bytes, uint64_t seededState);

} // namespace kestrova
