// The par the solver library gives against one worked out here from the trick table alone.
#include "dd/tests/test_deals.h"
#include "dd/trick_tables.h"

#include "engine/deal_set.h"
#include "testsupport/recording_notifier.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrova {
namespace {

// Score of a contract for its declaring side: made undoubled, or doubled when it fails, as par
// assumes. strain 0 clubs .. 3 spades, 4 no trumps (the bidding order).
int contractScore(int level, int strain, int tricks, bool vulnerable) {
    const int needed = level + 6;
    if (tricks < needed) {
        const int down = needed - tricks;
        if (vulnerable)
            return -(200 + 300 * (down - 1));
        return -(down == 1 ? 100 : down == 2 ? 300 : 500 + 300 * (down - 3));
    }
    const int perTrick = strain < 2 ? 20 : 30;
    const int trickScore = level * perTrick + (strain == 4 ? 10 : 0);
    int score = trickScore + (trickScore >= 100 ? (vulnerable ? 500 : 300) : 50);
    if (level == 6)
        score += vulnerable ? 750 : 500;
    if (level == 7)
        score += vulnerable ? 1500 : 1000;
    return score + (tricks - needed) * perTrick;
}

// Par for North-South by backward induction over the 35 bids: the side whose bid stands when
// the other side passes plays it; each side bids on only when that scores better for it.
// `nsFirst`: North-South may open first.
int independentPar(const DdTable& table, bool nsVulnerable, bool ewVulnerable, bool nsFirst) {
    constexpr int kBids = 35;
    constexpr int kTableStrain[5] = {3, 2, 1, 0, 4}; // bidding order to the table's strains
    auto sideTricks = [&](int side, int strain) {
        const auto& row = table[static_cast<std::size_t>(kTableStrain[strain])];
        return side == 0 ? std::max(row[0], row[2]) : std::max(row[1], row[3]);
    };
    // NS's score when `side` holds bid b and the other side passes.
    auto standing = [&](int b, int side) {
        const int s = contractScore(b / 5 + 1, b % 5, sideTricks(side, b % 5),
                                    side == 0 ? nsVulnerable : ewVulnerable);
        return side == 0 ? s : -s;
    };
    // value[b][side]: NS's final score when `side` has just bid b and the other side is to act.
    int value[kBids][2];
    for (int b = kBids - 1; b >= 0; --b) {
        for (int side = 0; side < 2; ++side) {
            const int other = 1 - side;
            int best = standing(b, side);
            for (int higher = b + 1; higher < kBids; ++higher) {
                const int v = value[higher][other];
                best = other == 0 ? std::max(best, v) : std::min(best, v);
            }
            value[b][side] = best;
        }
    }
    // The first side may open or pass; after two passes the board is passed out.
    auto opening = [&](int side, int ifPassed) {
        int best = ifPassed;
        for (int b = 0; b < kBids; ++b)
            best = side == 0 ? std::max(best, value[b][0]) : std::min(best, value[b][1]);
        return best;
    };
    const int first = nsFirst ? 0 : 1;
    return opening(first, opening(1 - first, 0));
}

DdTable uniformTable(int tricks) {
    DdTable t{};
    for (auto& row : t)
        row.fill(tricks);
    return t;
}

TEST(IndependentPar, PassesOutWhenNothingMakesAndOutbidsOnlyWhenItPays) {
    EXPECT_EQ(independentPar(uniformTable(6), false, false, true), 0);
    EXPECT_EQ(independentPar(uniformTable(6), true, true, false), 0);
    DdTable t = uniformTable(6);
    t[0] = {7, 6, 7, 6}; // North-South make 1S; East-West's 2H goes one down doubled
    EXPECT_EQ(independentPar(t, false, false, true), 80);
    EXPECT_EQ(independentPar(t, false, false, false), 80);
}

TEST(IndependentPar, ScoresContractsAsTheLawsDo) {
    EXPECT_EQ(contractScore(4, 3, 10, false), 420);
    EXPECT_EQ(contractScore(3, 4, 10, true), 630);
    EXPECT_EQ(contractScore(1, 3, 8, false), 110);
    EXPECT_EQ(contractScore(1, 0, 8, false), 90);
    EXPECT_EQ(contractScore(7, 4, 13, true), 2220);
    EXPECT_EQ(contractScore(5, 2, 8, false), -500);
    EXPECT_EQ(contractScore(5, 2, 8, true), -800);
}

struct Board {
    const char* what;
    DealIndex deal;
    std::array<int, 4> parNs; // by vulnerability: none, NS, EW, all
    std::vector<std::string> contractsNoneVulnerable;
};

// Flat hands where whoever declares loses the seventh trick to the opening lead: six tricks for
// every declarer in every strain, so the board is passed out at every vulnerability.
DealIndex passedOutDeal() {
    const Holdings hands = {{
        {0x1814, 0x1010, 0x0454, 0x200C}, // North QJ42 Q4 T642 K32
        {0x4300, 0x01A4, 0x2A08, 0x1200}, // East  A98 8752 KJ93 Q9
        {0x2400, 0x2E00, 0x4120, 0x0950}, // South KT KJT9 A85 J864
        {0x00E8, 0x4048, 0x1080, 0x44A0}, // West  7653 A63 Q7 AT75
    }};
    return encodeDeal(hands);
}

TEST(ParCheck, TheLibrarysParAgreesWithOneWorkedOutFromTheTable) {
    const Board boards[] = {
        {"passed out: nobody makes seven tricks", passedOutDeal(), {0, 0, 0, 0}, {}},
        {"a making game", test::mixedDeal(120), {420, 620, 420, 620}, {"NS 4S"}},
        {"a sacrifice, except when it is vulnerable",
         test::mixedDeal(101),
         {300, 300, 420, 500},
         {"EW 5Hx"}},
        {"a slam, a grand sacrifice when all are vulnerable",
         test::mixedDeal(125),
         {980, 1100, 980, 1400},
         {"NS 6H"}},
        {"East-West's game", test::mixedDeal(130), {-400, -400, -600, -600}, {"EW 3N"}},
    };

    test::RecordingNotifier notifier;
    DealSet set(notifier);
    set.setTarget(static_cast<int>(std::size(boards)));
    for (const Board& b : boards)
        set.addDeal(b.deal);
    const std::string dir = KESTROVA_PROGRAM_DIR;
    DdRun run;
    run.helperPath = dir + "kestrova-dds";
    run.ddsPath = dir + "dll/libdds.so";
    ASSERT_TRUE(computeTrickTables(set, notifier, run));

    for (std::size_t k = 0; k < std::size(boards); ++k) {
        SCOPED_TRACE(boards[k].what);
        const BoardPar& par = set.boardPar(static_cast<int>(k));
        EXPECT_EQ(par[0].contracts, boards[k].contractsNoneVulnerable);
        for (std::size_t v = 0; v < 4; ++v) {
            SCOPED_TRACE("vulnerability " + std::to_string(v));
            const bool ns = v == 1 || v == 3;
            const bool ew = v == 2 || v == 3;
            ASSERT_TRUE(par[v].known);
            EXPECT_EQ(par[v].scoreNs, boards[k].parNs[v]);
            EXPECT_EQ(independentPar(set.trickTable(static_cast<int>(k)), ns, ew, true), boards[k].parNs[v]);
            EXPECT_EQ(independentPar(set.trickTable(static_cast<int>(k)), ns, ew, false), boards[k].parNs[v]);
        }
    }
}

} // namespace
} // namespace kestrova
