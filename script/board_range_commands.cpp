#include "script/board_range_commands.h"

#include "engine/control_ids.h"
#include "engine/deal_set.h"

#include <string>

namespace kestrova {

void setFirstBoard(Call& c) {
    if (c.count != 1) {
        c.fail("Error: SetFirstBoard must have one argument\n");
        return;
    }
    const long long f = c.truncated(1);
    if (f < 1 || f > kMaxFirstBoard) {
        c.fail("Error: First board number must be in the range 1 to " +
               std::to_string(kMaxFirstBoard) + "\n");
        return;
    }
    c.window.setText(ids::kFirstBoard, std::to_string(f));
    c.confirm("First board set to: " + std::to_string(f) + "\n");
}

void setBoardRange(Call& c) {
    if (c.count != 2) {
        c.fail("Error: SetBoardRange must have two arguments\n");
        return;
    }
    const long long from = c.truncated(1);
    const long long to = c.truncated(2);
    const ScriptBoardRange range = c.window.boardRange();
    if (from < range.first || to > range.last || from > to) {
        // The thumbs can reach no other boards: the track ends there, and From never passes To.
        c.fail("Error: Boards must be in the range " + std::to_string(range.first) + " to " +
               std::to_string(range.last) + ", from not above to\n");
        return;
    }
    // The thumb on the side the range moves to goes first, so that neither stops at the other.
    if (from > range.to) {
        c.window.command(ids::kRangeTo, std::to_string(to));
        c.window.command(ids::kRangeFrom, std::to_string(from));
    } else {
        c.window.command(ids::kRangeFrom, std::to_string(from));
        c.window.command(ids::kRangeTo, std::to_string(to));
    }
    c.confirm("Boards " + std::to_string(from) + " to " + std::to_string(to) +
              " will be written\n");
}

} // namespace kestrova
