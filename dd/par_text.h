// Our par type from the solver library's par record.
#pragma once

#include "engine/board_par.h"
#include "solver_records.h"

namespace kestrova {

// North-South's score line ("NS 620") and contract line ("NS:NS 4S,NS 4H") of the record;
// not known when either line does not read as the library writes it.
ParResult parFromRecord(const solver::ParResults& record);

} // namespace kestrova
