#include "engine/deal_maker.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"

#include "testsupport/fixed_seed_readings.h"
#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace kestrova {
namespace {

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
    test::FixedSeedReadings readings;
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
    // The state line: the state seeded from the start counter 123456789, the counter
    // 987654321012 and 8 GiB free, worked out by hand, in decimal.
    EXPECT_EQ(log.substr(expectedStart.size()), "8978285748772365345\n");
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

TEST(MemAvailable, ReadsTheLineOfItsOwnWhateverTheLinesAroundIt) {
    const std::string head = "MemTotal:       24683500 kB\nMemFree:        23287296 kB\n";
    // Lines without a unit, as the huge-page counts are, must not shift the later readings.
    const std::string noUnits = "HugePages_Total:       0\nHugePages_Free:        0\n"
                                "HugePages_Rsvd:        0\n";
    struct Case {
        std::string text;
        std::optional<uint64_t> bytes;
    };
    const Case cases[] = {
        {head + "MemAvailable:   23903952 kB\nBuffers:           10824 kB\n" + noUnits,
         23903952ULL * 1024},
        {noUnits + "MemAvailable:   23903952 kB\nBuffers:           10824 kB\n",
         23903952ULL * 1024},
        {head + noUnits + "MemAvailable:          7 kB", 7 * 1024},
        {"Unit:  3\nMemAvailable:  12\n", 12},
        {head + noUnits, std::nullopt},
        {"", std::nullopt},
        {"MemAvailable:   lots kB\n", std::nullopt},
        {"MemAvailable:   5 MB\n", std::nullopt},
        {"NotMemAvailable:   5 kB\nMemAvailable:   6 kB\n", 6 * 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memAvailableOf(c.text), c.bytes) << c.text;
}

TEST(MemAvailable, TheSystemReadingIsThere) {
    SystemSeedReadings readings;
    const auto bytes = readings.freeMemory();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, 0u);
}

} // namespace
} // namespace kestrova
