#include "engine/deal_maker.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"

#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace kestrova {
namespace {

struct FixedReadings : SeedReadings {
    std::optional<uint64_t> t = 987654321012ULL;
    std::optional<uint64_t> m = 8ULL << 30;
    std::optional<uint64_t> counter() override { return t; }
    std::optional<uint64_t> freeMemory() override { return m; }
};

constexpr uint64_t kStart = 123456789ULL;

void fill(EntropyPool& pool, int wantedBoards, int bytes, unsigned seed) {
    pool.setWanted(wantedBoards);
    std::mt19937 rng(seed);
    for (int i = 0; i < bytes; ++i)
        pool.addByte(static_cast<int>(rng() & 0xFF));
}

std::vector<DealIndex> boardsOf(const DealSet& set) {
    std::vector<DealIndex> boards;
    for (int k = 0; k < set.count(); ++k)
        boards.push_back(set.index(k));
    return boards;
}

// A second, deliberately plain reading of the dealing: from the words and the state that the
// record holds, redo the draws, whitening, rejection and shuffle.
std::vector<DealIndex> replayDealingRecord(std::istream& log) {
    int n = 0;
    log >> n;
    std::vector<uint64_t> w(3 * n);
    for (auto& word : w)
        log >> word;
    uint64_t x = 0;
    log >> x;
    auto next = [&x]() -> uint64_t {
        x ^= x >> 12;
        x ^= x << 25;
        x ^= x >> 27;
        return (x * 2685821657736338717ULL) >> 32;
    };
    auto take = [&](std::vector<uint64_t>& list) {
        const size_t i = next() % list.size();
        const uint64_t v = list[i];
        list[i] = list.back();
        list.pop_back();
        return v;
    };
    std::vector<uint64_t> east, south, west;
    for (int j = 0; j < n; ++j) {
        uint64_t a = take(w), b = take(w), d = take(w);
        for (;;) {
            a ^= next();
            b ^= next();
            d ^= next();
            const uint64_t s = 2 * b + (a >> 31);
            const uint64_t low = ((a & 0x7FFFFFFFULL) << 32) | d;
            if (s < 8122425444ULL && low / 10400600ULL < 635013559600ULL) {
                east.push_back(low / 10400600ULL);
                south.push_back(s);
                west.push_back(low % 10400600ULL);
                break;
            }
        }
    }
    std::vector<DealIndex> boards;
    for (int j = 0; j < n; ++j) {
        const uint64_t e = take(east), s = take(south), wp = take(west);
        boards.push_back({e, s, wp});
    }
    return boards;
}

class DealMakerTest : public ::testing::Test {
  protected:
    test::RecordingNotifier notifier;
    DealSet set{notifier};
    EntropyPool pool;
    FixedReadings readings;
};

TEST_F(DealMakerTest, SameInputsGiveSameBoards) {
    set.setTarget(20);
    fill(pool, 20, 240, 1);
    makeDeals(set, pool, kStart, readings, notifier);

    test::RecordingNotifier otherNotifier;
    DealSet other(otherNotifier);
    EntropyPool otherPool;
    other.setTarget(20);
    fill(otherPool, 20, 240, 1);
    makeDeals(other, otherPool, kStart, readings, otherNotifier);

    EXPECT_EQ(boardsOf(set), boardsOf(other));
    EXPECT_EQ(set.log(), other.log());
    EXPECT_TRUE(notifier.messages.empty());

    // A different moment gives different boards from the same pool.
    readings.t = *readings.t + 1;
    DealSet third(otherNotifier);
    EntropyPool thirdPool;
    third.setTarget(20);
    fill(thirdPool, 20, 240, 1);
    makeDeals(third, thirdPool, kStart, readings, otherNotifier);
    EXPECT_NE(boardsOf(set), boardsOf(third));
}

TEST_F(DealMakerTest, DealingRecordReproducesTheBoards) {
    set.setTarget(99);
    fill(pool, 99, kPoolBytes, 2);
    const int lower = makeDeals(set, pool, kStart, readings, notifier);
    EXPECT_EQ(lower, 99);
    EXPECT_EQ(set.count(), 99);
    std::istringstream log(set.log());
    EXPECT_EQ(replayDealingRecord(log), boardsOf(set));
}

TEST_F(DealMakerTest, RecordLayout) {
    set.setTarget(2);
    pool.setWanted(2);
    // Words 0x04030201, 0xFFFFFFFF, 0, ... little-endian from the pool's bytes.
    const int bytes[24] = {1, 2, 3, 4, 255, 255, 255, 255};
    for (int b : bytes)
        pool.addByte(b);
    makeDeals(set, pool, kStart, readings, notifier);
    const std::string& log = set.log();
    const std::string expectedStart = "2\n"
                                      "  67305985 4294967295          0\n"
                                      "         0          0          0\n";
    ASSERT_EQ(log.substr(0, expectedStart.size()), expectedStart);
    // The state line: the seeded state, in decimal.
    uint64_t state = xorshiftStep(xorshiftStep(kStart) ^ (*readings.t - kStart));
    state = xorshiftStep(state ^ *readings.m);
    EXPECT_EQ(log.substr(expectedStart.size()), std::to_string(state) + "\n");
}

TEST_F(DealMakerTest, PoolKeepsTheBytesNotUsed) {
    set.setTarget(3);
    fill(pool, 4, 41, 3); // 12 n + 5 bytes
    const uint8_t tail0 = pool.bytes()[36];
    makeDeals(set, pool, kStart, readings, notifier);
    EXPECT_EQ(pool.count(), 5);
    EXPECT_EQ(pool.bytes()[0], tail0);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", tail0);
    EXPECT_EQ(pool.boxText().substr(0, 2), hex);
    EXPECT_EQ(pool.boxText().size(), 10u);
    EXPECT_EQ(pool.labelText(), "0 deals");
    EXPECT_EQ(set.labelText(), "3 deals");
    EXPECT_EQ(set.boxText().size(), 3u * 34);
}

TEST_F(DealMakerTest, FillsOnlyTheMissingBoardsFromTheStartOfThePool) {
    set.setTarget(5);
    for (int k = 0; k < 2; ++k)
        set.addDeal({static_cast<uint64_t>(k), 0, 0});
    fill(pool, 3, 36, 4);
    std::vector<uint32_t> firstWord = {uint32_t(pool.bytes()[0]) | uint32_t(pool.bytes()[1]) << 8 |
                                       uint32_t(pool.bytes()[2]) << 16 |
                                       uint32_t(pool.bytes()[3]) << 24};
    makeDeals(set, pool, kStart, readings, notifier);
    EXPECT_EQ(set.count(), 5);
    EXPECT_EQ(set.index(0), (DealIndex{0, 0, 0}));
    EXPECT_EQ(set.index(1), (DealIndex{1, 0, 0}));
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(pool.labelText(), "None generated");
    std::istringstream log(set.log());
    int n = 0;
    uint32_t word = 0;
    log >> n >> word;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(word, firstWord[0]);
}

TEST_F(DealMakerTest, FailedReadingsAreReportedAndDealingGoesOn) {
    readings.t.reset();
    readings.m.reset();
    set.setTarget(1);
    fill(pool, 1, 6, 5); // short: the guard message, then dealing from the storage
    makeDeals(set, pool, kStart, readings, notifier);
    const std::vector<test::Message> expected = {
        {"Failed to get timestamp", "Timer error"},
        {"Failed to get free memory amount", "Seed Error"},
        {"Not enough entropy to deal truly randomly", "Impossible error"},
    };
    EXPECT_EQ(notifier.messages, expected);
    EXPECT_EQ(set.count(), 1);
}

} // namespace
} // namespace kestrova
