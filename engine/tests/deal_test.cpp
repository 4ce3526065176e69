#include "engine/deal.h"

#include "testsupport/deal_builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace kestrova {
namespace {

using test::holdingsFrom;

struct DecodeCase {
    DealIndex index;
    Holdings expected;
};

TEST(Deal, DecodesKnownIndices) {
    const DecodeCase cases[] = {
        // East all spades, South all hearts, West all diamonds, North all clubs.
        {{0, 0, 0},
         holdingsFrom("...AKQJT98765432", "AKQJT98765432...", ".AKQJT98765432..",
                      "..AKQJT98765432.")},
        // The largest parts reverse the suits.
        {{635013559599ULL, 8122425443ULL, 10400599ULL},
         holdingsFrom("AKQJT98765432...", "...AKQJT98765432", "..AKQJT98765432.",
                      ".AKQJT98765432..")},
        // East passes over the spade deuce and takes the heart ace instead.
        {{1, 0, 0},
         holdingsFrom("...AKQJT98765432", "AKQJT9876543.A..", "2.KQJT98765432..",
                      "..AKQJT98765432.")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holdingsOf(decodeDeal(c.index)), c.expected)
            << c.index.east << " " << c.index.south << " " << c.index.west;
        EXPECT_EQ(encodeDeal(c.expected), c.index);
    }
}

TEST(Deal, RoundTripsRandomIndices) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        const DealIndex index{rng() % kEastParts, rng() % kSouthParts, rng() % kWestParts};
        const Deal deal = decodeDeal(index);
        for (int hand = 0; hand < kHands; ++hand)
            ASSERT_EQ(std::count(deal.begin(), deal.end(), hand), 13);
        ASSERT_EQ(encodeDeal(holdingsOf(deal)), index);
    }
}

TEST(Deal, RoundTripsRandomDeals) {
    std::mt19937_64 rng(987);
    Deal deal;
    for (int c = 0; c < kCards; ++c)
        deal[c] = c / 13;
    for (int i = 0; i < 20000; ++i) {
        std::shuffle(deal.begin(), deal.end(), rng);
        const DealIndex index = encodeDeal(holdingsOf(deal));
        ASSERT_TRUE(isValidIndex(index));
        ASSERT_EQ(decodeDeal(index), deal);
    }
}

TEST(Deal, DealNumberValidity) {
    const DealNumber two63 = DealNumber(1) << 63;
    const DealNumber largest =
        two63 * 8122425443ULL + DealNumber(635013559599ULL) * 10400600ULL + 10400599ULL;
    const auto top = indexOfDealNumber(largest);
    ASSERT_TRUE(top);
    EXPECT_EQ(*top, (DealIndex{635013559599ULL, 8122425443ULL, 10400599ULL}));

    EXPECT_FALSE(indexOfDealNumber(two63 * 8122425444ULL));
    EXPECT_FALSE(indexOfDealNumber(largest + 1)); // the low part passes C(52,13) * C(26,13)
    EXPECT_FALSE(indexOfDealNumber(DealNumber(1) << 96));
    EXPECT_EQ(indexOfDealNumber(0), (DealIndex{0, 0, 0}));
    // South from the top 33 bits, East and West from the low 63.
    EXPECT_EQ(indexOfDealNumber(two63 * 5 + 10400600ULL * 7 + 3), (DealIndex{7, 5, 3}));
}

} // namespace
} // namespace kestrova
