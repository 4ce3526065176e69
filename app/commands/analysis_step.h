// The last step of the capture of the run settings: the double-dummy analysis of the boards
// that still lack a trick table, and the par lines the hand records print under each table.
#pragma once

#include "app/commands/command_context.h"

namespace kestrova {

// When the capture asked for double-dummy results and the set lacks some, analyses those boards
// with the progress window shown over the main window; then fills the write context's par
// lines by slot, each for its board's vulnerability.
void runAnalysisStep(const CommandContext& x);

} // namespace kestrova
