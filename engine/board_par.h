#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrova {

// The par of one board under one vulnerability, as the double-dummy analysis computes it from
// the board's trick table.
struct ParResult {
    bool known = false;                 // false when the solver could not give it
    int32_t scoreNs = 0;                // par score for North-South; negative when East-West gain
    std::string scoreText;              // North-South's line: "NS 620", "NS -100", "NS 0"
    std::vector<std::string> contracts; // each par contract with its declarers: "NS 4S", "E 5Cx"
    friend bool operator==(const ParResult&, const ParResult&) = default;
};

// Par of one board by vulnerability, indexed as the board conventions number it: 0 none,
// 1 North-South, 2 East-West, 3 all. The deal alone fixes it, so the board's number, and thus
// its vulnerability, may change after the analysis.
using BoardPar = std::array<ParResult, 4>;

} // namespace kestrova
