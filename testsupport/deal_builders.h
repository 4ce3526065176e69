#pragma once

#include "engine/deal.h"

#include <stdexcept>
#include <string_view>

namespace kestrova::test {

// One hand as "AKQJ.T98.765.432" (spades, hearts, diamonds, clubs).
inline void addHand(Holdings& h, int hand, std::string_view text) {
    static constexpr std::string_view kRanks = "AKQJT98765432";
    int suit = 0;
    for (char c : text) {
        if (c == '.') {
            ++suit;
            continue;
        }
        const auto r = kRanks.find(c);
        if (r == std::string_view::npos || suit > 3)
            throw std::invalid_argument("bad hand text");
        h[hand][suit] |= rankBit(static_cast<int>(r));
    }
}

// Holdings from the four hands North, East, South, West.
inline Holdings holdingsFrom(std::string_view n, std::string_view e, std::string_view s,
                             std::string_view w) {
    Holdings h{};
    addHand(h, North, n);
    addHand(h, East, e);
    addHand(h, South, s);
    addHand(h, West, w);
    return h;
}

// The deal of the worked examples: each hand holds one four-card run and three three-card runs.
inline Holdings exampleHoldings() {
    return holdingsFrom("AKQJ.T98.765.432", "T98.AKQJ.432.765", "765.432.AKQJ.T98",
                        "432.765.T98.AKQJ");
}

} // namespace kestrova::test
