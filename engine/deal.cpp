#include "deal.h"

#include <algorithm>
#include <bit>

namespace kestrova {
namespace {

// binom[l][n] = C(l, n) for l <= 52, n <= 13. The walk keeps C = C(L, n), so the step value
// C * n / L is C(L - 1, n - 1): one table read instead of a multiplication and a division.
struct Binomials {
    uint64_t v[kCards + 1][kRanks + 1] = {};
    constexpr Binomials() {
        for (int l = 0; l <= kCards; ++l) {
            v[l][0] = 1;
            for (int n = 1; n <= kRanks && n <= l; ++n)
                v[l][n] = v[l - 1][n - 1] + (n <= l - 1 ? v[l - 1][n] : 0);
        }
    }
};
constexpr Binomials kBinom;
static_assert(kBinom.v[52][13] == kEastParts);
static_assert(kBinom.v[39][13] == kSouthParts);
static_assert(kBinom.v[26][13] == kWestParts);

// The decoder's step values C(l - 1, n - 1), 0 where l or n is 0. Row l + 1 holds l: the spare
// first row lets the walk read ahead from its last card without leaving the table.
constexpr int kStepRow = kRanks + 1;
struct Steps {
    uint64_t v[(kCards + 2) * kStepRow] = {};
    constexpr Steps() {
        for (int l = 1; l <= kCards; ++l)
            for (int n = 1; n <= kRanks; ++n)
                v[(l + 1) * kStepRow + n] = kBinom.v[l - 1][n - 1];
    }
    constexpr const uint64_t* at(int l, int n) const { return v + (l + 1) * kStepRow + n; }
};
constexpr Steps kSteps;

// Bits set in x. The build targets plain x86-64, which has no population-count instruction, and
// the library call the builtin falls back to costs more than this.
inline int popcount(uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
}

} // namespace

std::optional<DealIndex> indexOfDealNumber(DealNumber n) {
    const uint64_t south = static_cast<uint64_t>(n >> 63);
    const uint64_t low = static_cast<uint64_t>(n) & 0x7FFFFFFFFFFFFFFFULL;
    DealIndex index{low / kWestParts, south, low % kWestParts};
    if ((n >> 96) != 0 || !isValidIndex(index))
        return std::nullopt;
    return index;
}

Deal decodeDeal(const DealIndex& index) {
    Deal deal{};
    // Cards not yet given, in card order; each pass gives 13 of them and keeps the rest.
    int free[kCards];
    for (int c = 0; c < kCards; ++c)
        free[c] = c;
    const uint64_t parts[3] = {index.east, index.south, index.west};
    for (int pass = 0; pass < 3; ++pass) {
        const int hand = pass + 1;
        const int freeCount = kCards - kRanks * pass;
        uint64_t v = parts[pass];
        int kept = 0;
        // Whether a card is given is a coin toss no branch predictor learns, so the walk is kept
        // free of branches on it: the step value of the next card is read for both outcomes
        // before this one is known, and the outcome only selects. The walk goes over every free
        // card; once the hand is complete the step value is 0 and the rest stay free.
        const uint64_t* step = kSteps.at(freeCount, kRanks);
        uint64_t m = *step;
        for (int i = 0; i < freeCount; ++i) {
            const uint64_t ifKept = step[-kStepRow];
            const uint64_t ifGiven = step[-kStepRow - 1];
            const int stays = v >= m;
            // v - m wraps above v exactly when the card is given.
            v = std::min(v, v - m);
            m = stays ? ifKept : ifGiven;
            step -= kStepRow + 1 - stays;
            const int card = free[i];
            deal[static_cast<size_t>(card)] = hand & (stays - 1);
            free[kept] = card;
            kept += stays;
        }
    }
    return deal;
}

DealIndex encodeDeal(const Holdings& holdings) {
    // The walk of a pass adds C(l - 1, n - 1) for every free card its hand lacks before the last
    // one it holds. Summed up, that is C(L, 13) - 1 - sum C(x, n), over the hand's cards taken in
    // card order with n = 13 down to 1, where x is the number of free cards after the card and L
    // the free cards of the pass. So only the hand's own cards are visited.
    //
    // Masks hold card c at bit 51 - c, so "after in card order" is "below in the mask".
    uint64_t masks[kHands] = {};
    for (int hand = East; hand <= West; ++hand) {
        const auto& suits = holdings[static_cast<size_t>(hand)];
        for (int suit = 0; suit < kSuits; ++suit)
            masks[hand] |= uint64_t{(suits[static_cast<size_t>(suit)] & kFullSuit) >> 2}
                           << ((kSuits - 1 - suit) * kRanks);
    }
    uint64_t parts[3] = {};
    uint64_t given = 0; // cards of the hands before the pass
    for (int pass = 0; pass < 3; ++pass) {
        const uint64_t hand = masks[pass + 1];
        const int freeCards = kCards - kRanks * pass;
        uint64_t w = 0;
        // Lowest bit first: the hand's last card in card order, whose n is 1.
        uint64_t rest = hand;
        for (int n = 1; n <= kRanks && rest != 0; ++n) {
            const int bit = std::countr_zero(rest);
            rest &= rest - 1;
            const uint64_t below = (uint64_t{1} << bit) - 1;
            const int x = bit - popcount(given & below);
            w += kBinom.v[x][n];
        }
        parts[pass] = kBinom.v[freeCards][kRanks] - 1 - w;
        given |= hand;
    }
    return {parts[0], parts[1], parts[2]};
}

Holdings holdingsOf(const Deal& deal) {
    Holdings h{};
    for (int c = 0; c < kCards; ++c) {
        const auto hand = static_cast<size_t>(deal[static_cast<size_t>(c)]);
        h[hand][static_cast<size_t>(c / kRanks)] |= rankBit(c % kRanks);
    }
    return h;
}

} // namespace kestrova
