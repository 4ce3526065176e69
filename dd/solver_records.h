// The solver library's records as its public interface lays them out (little-endian, 32-bit
// integers). Declared here so that no header of the library is needed.
#pragma once

#include <cstdint>

namespace kestrova::solver {

constexpr int kMaxTableDeals = 200;
constexpr int kStrains = 5;
constexpr int kSeats = 4;

struct TableDeal {
    uint32_t cards[kSeats][4]; // [hand][suit] holding masks
};

struct TableDeals {
    int32_t count;
    TableDeal deals[kMaxTableDeals];
};

struct TableResults {
    int32_t tricks[kStrains][kSeats]; // [strain][declarer]
};

struct TablesResult {
    int32_t count;
    TableResults results[kMaxTableDeals];
};

// Par of one table: each side's score text and contract text, zero-terminated.
struct ParResults {
    char score[2][16];
    char contracts[2][128];
};

constexpr int kInfoSize = 1204;
constexpr int kInfoVersionOffset = 12; // after three 32-bit numbers

static_assert(sizeof(TableDeals) == 4 + 200 * 64);
static_assert(sizeof(TablesResult) == 4 + 200 * 80);
static_assert(sizeof(ParResults) == 288);

// The operations, bound by name.
using CalcAllTablesFn = int (*)(TableDeals*, int mode, int trumpFilter[kStrains], TablesResult*,
                                void* parResults);
using GetInfoFn = void (*)(void* info);
using ParFn = int (*)(TableResults*, ParResults*, int vulnerable);

constexpr int kStatusOk = 1;

} // namespace kestrova::solver
