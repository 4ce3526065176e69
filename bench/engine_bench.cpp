// Speed of the deal engine's hot paths: deal numbering both ways and a full dealing of 99 boards.
#include "engine/deal.h"
#include "engine/deal_maker.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"
#include "testsupport/fixed_seed_readings.h"
#include "testsupport/recording_notifier.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace kestrova {
namespace {

constexpr size_t kSpread = 1024; // a power of two, so the wrap is a mask

uint64_t nextRandom(uint64_t& x) {
    x = xorshiftStep(x);
    return x * kGeneratorMultiplier;
}

// Indices spread over the whole range of every part, so no branch pattern is learnt from one deal.
std::vector<DealIndex> spreadIndices() {
    std::vector<DealIndex> out;
    uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (size_t i = 0; i < kSpread; ++i)
        out.push_back(
            {nextRandom(x) % kEastParts, nextRandom(x) % kSouthParts, nextRandom(x) % kWestParts});
    return out;
}

void BM_DecodeDeal(benchmark::State& state) {
    const auto indices = spreadIndices();
    size_t i = 0;
    for (auto _ : state) {
        Deal deal = decodeDeal(indices[i++ & (kSpread - 1)]);
        benchmark::DoNotOptimize(deal);
    }
}
BENCHMARK(BM_DecodeDeal);

void BM_EncodeDeal(benchmark::State& state) {
    std::vector<Holdings> holdings;
    for (const auto& index : spreadIndices())
        holdings.push_back(holdingsOf(decodeDeal(index)));
    size_t i = 0;
    for (auto _ : state) {
        DealIndex index = encodeDeal(holdings[i++ & (kSpread - 1)]);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_EncodeDeal);

// Each iteration deals 99 boards into a fresh set from a full pool. Building the set and filling
// the pool is paused out of the timing; only makeDeals is measured.
void BM_MakeDeals99(benchmark::State& state) {
    test::RecordingNotifier notifier;
    test::FixedSeedReadings readings;
    readings.t = 0x0123456789ABCDEFULL;
    readings.m = 4ULL << 30;
    std::vector<uint8_t> entropy(kPoolBytes);
    uint64_t x = 0xD1B54A32D192ED03ULL;
    for (auto& b : entropy)
        b = static_cast<uint8_t>(nextRandom(x) >> 56);

    std::optional<DealSet> deals;
    std::optional<EntropyPool> pool;
    for (auto _ : state) {
        state.PauseTiming();
        deals.emplace(notifier);
        deals->setTarget(kMaxBoards);
        pool.emplace();
        pool->setWanted(kMaxBoards);
        for (uint8_t b : entropy)
            pool->addByte(b);
        state.ResumeTiming();

        benchmark::DoNotOptimize(makeDeals(*deals, *pool, 1000, readings, notifier));
    }
    if (!deals || deals->count() != kMaxBoards || !notifier.messages.empty())
        state.SkipWithError("the dealing did not deal 99 boards cleanly");
}
BENCHMARK(BM_MakeDeals99)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kestrova

BENCHMARK_MAIN();
