#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace kestrova {

// Hands 0 North, 1 East, 2 South, 3 West; suits 0 spades .. 3 clubs; rank position 0 ace .. 12
// deuce. Card index = suit * 13 + rank position.
enum Hand : int { North = 0, East = 1, South = 2, West = 3 };

constexpr int kCards = 52;
constexpr int kSuits = 4;
constexpr int kHands = 4;
constexpr int kRanks = 13;

// Holder of each card, indexed by card.
using Deal = std::array<int32_t, kCards>;

// Holding masks [hand][suit]: ace bit 14 (0x4000) down to deuce bit 2 (0x0004).
using Holdings = std::array<std::array<uint32_t, kSuits>, kHands>;
constexpr uint32_t kFullSuit = 0x7FFC;
constexpr uint32_t rankBit(int rankPosition) {
    return 1u << (14 - rankPosition);
}

// Trick counts [strain][declarer]; strain 0 spades .. 3 clubs, 4 no trumps.
using DdTable = std::array<std::array<int32_t, kHands>, 5>;

constexpr uint64_t kEastParts = 635013559600ULL; // C(52,13)
constexpr uint64_t kSouthParts = 8122425444ULL;  // C(39,13)
constexpr uint64_t kWestParts = 10400600ULL;     // C(26,13)

struct DealIndex {
    uint64_t east = 0;
    uint64_t south = 0;
    uint64_t west = 0;
    friend bool operator==(const DealIndex&, const DealIndex&) = default;
};

constexpr bool isValidIndex(const DealIndex& i) {
    return i.east < kEastParts && i.south < kSouthParts && i.west < kWestParts;
}

// A 96-bit deal number maps to an index by south = N >> 63, east and west from the low 63 bits.
// Numbers outside the deal range have no index (they are never wrapped into range).
using DealNumber = unsigned __int128;
std::optional<DealIndex> indexOfDealNumber(DealNumber n);

// Precondition: isValidIndex(index).
Deal decodeDeal(const DealIndex& index);

// Precondition: holdings is a complete deal.
DealIndex encodeDeal(const Holdings& holdings);

Holdings holdingsOf(const Deal& deal);

} // namespace kestrova
