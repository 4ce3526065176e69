// SetFirstBoard and SetBoardRange: the First board number box and the range selector, as the
// user sets them, with the same limits.
#pragma once

#include "script/script_call.h"

namespace kestrova {

// SetFirstBoard(n): types n into the First board number box (1 to 1001); the range moves with
// it as it does for the user.
void setFirstBoard(Call& c);
// SetBoardRange(from, to): moves the range selector's thumbs to from and to, which must lie on
// its track (first board to first board + number of boards - 1) with from not above to.
void setBoardRange(Call& c);

} // namespace kestrova
