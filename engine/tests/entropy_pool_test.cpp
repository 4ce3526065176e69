#include "engine/deal_set.h"
#include "engine/entropy_pool.h"

#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrova {
namespace {

class VectorSource : public ByteSource {
  public:
    explicit VectorSource(std::vector<int> bytes) : bytes_(std::move(bytes)) {}
    int nextByte() override { return next_ < bytes_.size() ? bytes_[next_++] : -1; }
    size_t taken() const { return next_; }

  private:
    std::vector<int> bytes_;
    size_t next_ = 0;
};

EntropyPool poolWith(int wantedBoards, int bytes, int first = 0) {
    EntropyPool pool;
    pool.setWanted(wantedBoards);
    for (int i = 0; i < bytes; ++i)
        pool.addByte((first + i) & 0xFF);
    return pool;
}

TEST(EntropyPool, BoxAndLabelAtBoundaries) {
    EntropyPool pool;
    EXPECT_EQ(pool.labelText(), "None generated");
    pool.setWanted(99);
    for (int i = 0; i < 11; ++i)
        pool.addByte(0xAB);
    EXPECT_EQ(pool.boxText(), "ABABABABABABABABABABAB");
    EXPECT_EQ(pool.labelText(), "0 deals");
    pool.addByte(0x0F);
    EXPECT_EQ(pool.boxText().size(), 25u); // 24 digits and a space
    EXPECT_EQ(pool.boxText().substr(22), "0F ");
    EXPECT_EQ(pool.labelText(), "1 deals");
    for (int i = 12; i < 60; ++i)
        pool.addByte(i);
    // Four groups end in a space, the fifth ends the line.
    EXPECT_EQ(pool.boxText().size(), 5u * 24 + 4 + 2);
    EXPECT_EQ(pool.boxText().substr(pool.boxText().size() - 4), "3B\r\n");
    EXPECT_EQ(pool.labelText(), "5 deals");
    pool.addByte(0xC0);
    EXPECT_EQ(pool.boxText().substr(pool.boxText().size() - 2), "C0");
}

TEST(EntropyPool, HexPairs) {
    struct Case {
        char high, low;
        int expected;
    } cases[] = {{'f', 'f', 0xFF}, {'F', 'F', 0xFF}, {'g', '0', 0}, {'0', 'g', 16},
                 {'a', '1', 0xA1}, {'9', 'B', 0x9B}, {'z', 'z', 16}};
    for (const auto& c : cases) {
        EntropyPool pool;
        pool.setWanted(1);
        pool.addHexPair(c.high, c.low);
        ASSERT_EQ(pool.count(), 1);
        EXPECT_EQ(pool.bytes()[0], c.expected) << c.high << c.low;
    }
}

TEST(EntropyPool, FullPoolIgnoresBytes) {
    EntropyPool pool = poolWith(1, 12);
    const std::string box = pool.boxText();
    pool.addByte(0x55);
    EXPECT_EQ(pool.count(), 12);
    EXPECT_EQ(pool.boxText(), box);
    EXPECT_EQ(pool.labelText(), "1 deals");
}

TEST(EntropyPool, ConsumeMovesTheRestToTheFront) {
    EntropyPool pool = poolWith(3, 30, 0x10);
    pool.consume(2);
    EXPECT_EQ(pool.count(), 6);
    EXPECT_EQ(pool.boxText(), "28292A2B2C2D");
    EXPECT_EQ(pool.labelText(), "0 deals");
    EXPECT_EQ(pool.bytes()[0], 0x28);
    EXPECT_EQ(pool.wantedBytes(), 36);

    EntropyPool exact = poolWith(2, 24);
    exact.consume(2);
    EXPECT_EQ(exact.count(), 0);
    EXPECT_EQ(exact.boxText(), "");
    EXPECT_EQ(exact.labelText(), "None generated");
}

TEST(EntropyPool, ClearEmptiesBoxAndLabel) {
    EntropyPool pool = poolWith(2, 20);
    pool.clear();
    EXPECT_EQ(pool.count(), 0);
    EXPECT_EQ(pool.boxText(), "");
    EXPECT_EQ(pool.labelText(), "None generated");
    pool.addByte(1);
    EXPECT_EQ(pool.boxText(), "01");
}

TEST(GetEntropy, SizesThePoolForTheMissingBoards) {
    test::RecordingNotifier notifier;
    DealSet deals(notifier);
    deals.setTarget(2);
    deals.addDeal({0, 0, 0});
    EntropyPool pool;
    VectorSource source(std::vector<int>(100, 7));
    const bool enough = getEntropy(
        deals, pool, 5, [&](EntropyPool& p) { fillFromStream(p, source); }, notifier);
    EXPECT_TRUE(enough);
    EXPECT_EQ(deals.target(), 5);
    EXPECT_EQ(pool.wantedBoards(), 4);
    EXPECT_EQ(pool.count(), 48);
    EXPECT_EQ(source.taken(), 48u); // the source stops as soon as the pool is full
    EXPECT_TRUE(notifier.messages.empty());
}

TEST(GetEntropy, SourceRunningDryLeavesPoolShort) {
    test::RecordingNotifier notifier;
    DealSet deals(notifier);
    EntropyPool pool;
    VectorSource source(std::vector<int>(20, 1));
    EXPECT_FALSE(getEntropy(
        deals, pool, 2, [&](EntropyPool& p) { fillFromStream(p, source); }, notifier));
    EXPECT_EQ(pool.count(), 20);
    EXPECT_EQ(pool.labelText(), "1 deals");
}

} // namespace
} // namespace kestrova
