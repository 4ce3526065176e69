// The last step of the capture of the run settings: the double-dummy analysis of the boards
// that still lack a trick table.
#pragma once

#include "app/commands/command_context.h"

namespace kestrova {

// When the capture asked for double-dummy results and the set lacks some, analyses those boards
// with the progress window shown over the main window. A cancelled analysis leaves the run
// without double-dummy results.
void runAnalysisStep(const CommandContext& x);

} // namespace kestrova
