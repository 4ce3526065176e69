#pragma once

#include "engine/outcome.h"
#include "writers/write_context.h"

namespace kestrova {

// Writes boards fromBoard..toBoard as a LIN file (Bridge Base Online's hand records) beside
// outputBase and records its path (empty when none was created).
Outcome writeLin(const WriteContext& context, OutputPaths& paths);

} // namespace kestrova
