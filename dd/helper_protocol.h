// What the program and its solver helper (kestrova-dds) say to each other over the helper's
// standard input and output. All numbers are native 32-bit integers: both ends are built together.
//
//   kestrova-dds version <library>   answers: state, length, version text bytes.
//   kestrova-dds solve <library>     answers: state, par available (0/1); then, while the state
//                                    is kOk, for each request of n boards (1..kBatchBoards) and
//                                    n * 16 holding masks: status, n tables of 20 counts, and
//                                    for each board and each of the four vulnerabilities a par
//                                    status and the library's par record. A request of 0 boards,
//                                    or the end of input, ends the helper.
#pragma once

#include "solver_records.h"

#include <cstdint>

namespace kestrova::helper {

constexpr int kBatchBoards = 32;

enum State : int32_t {
    kOk = 0,
    kNoLibrary = 1,
    kNoFunction = 2, // GetDDSInfo (version) or CalcAllTables (solve) is missing
};

// The library's vulnerability codes, in the order of our board vulnerability (none, NS, EW,
// all): the library numbers them none 0, both 1, NS 2, EW 3.
constexpr int32_t kLibraryVulnerability[4] = {0, 2, 3, 1};

struct BoardPar {
    int32_t status;
    solver::ParResults par;
};

constexpr std::size_t replySize(int boards) {
    return sizeof(int32_t) + static_cast<std::size_t>(boards) * sizeof(solver::TableResults) +
           static_cast<std::size_t>(boards) * 4 * sizeof(BoardPar);
}

} // namespace kestrova::helper
