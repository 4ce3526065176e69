#pragma once

#include "engine/deal.h"
#include "tools/board_file.h"

#include <string>
#include <vector>

namespace kestrova {

// The boards a file of the set should hold, and where.
struct BoardRange {
    int first = 1; // board number of slot 0
    int from = 1;
    int to = 1;
};

// Empty when the file holds exactly the boards from..to of the set, each in its slot with its
// dealer and vulnerability (DLM: the placeholder in every other machine slot); otherwise the
// first difference. `summary` tells what was found when all is well.
std::string checkBoardFile(const BoardFile& file, const std::vector<Deal>& setDeals,
                           const BoardRange& range, std::string& summary);

} // namespace kestrova
