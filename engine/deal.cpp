#include "deal.h"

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
    int freeCount = kCards;
    const uint64_t parts[3] = {index.east, index.south, index.west};
    for (int pass = 0; pass < 3; ++pass) {
        const int hand = pass + 1;
        uint64_t v = parts[pass];
        int n = kRanks;
        int l = freeCount;
        int kept = 0;
        int i = 0;
        for (; n > 0; ++i, --l) {
            const uint64_t m = kBinom.v[l - 1][n - 1];
            if (v >= m) {
                v -= m;
                free[kept++] = free[i];
            } else {
                deal[free[i]] = hand;
                --n;
            }
        }
        for (; i < freeCount; ++i)
            free[kept++] = free[i];
        freeCount = kept;
    }
    return deal;
}

DealIndex encodeDeal(const Holdings& holdings) {
    bool taken[kCards] = {};
    uint64_t parts[3] = {};
    for (int pass = 0; pass < 3; ++pass) {
        const auto& hand = holdings[pass + 1];
        uint64_t v = 0;
        int n = kRanks;
        int l = kCards - kRanks * pass;
        for (int c = 0; c < kCards && n > 0; ++c) {
            if (taken[c])
                continue;
            const uint64_t m = kBinom.v[l - 1][n - 1];
            if (hand[c / kRanks] & rankBit(c % kRanks)) {
                --n;
                taken[c] = true;
            } else {
                v += m;
            }
            --l;
        }
        parts[pass] = v;
    }
    return {parts[0], parts[1], parts[2]};
}

Holdings holdingsOf(const Deal& deal) {
    Holdings h{};
    for (int c = 0; c < kCards; ++c)
        h[deal[c]][c / kRanks] |= rankBit(c % kRanks);
    return h;
}

} // namespace kestrova
