#pragma once

#include "engine/outcome.h"
#include "writers/write_context.h"

namespace kestrova {

// Writes boards fromBoard..toBoard as a CSV file beside outputBase and records its path (empty
// when none was created).
Outcome writeCsv(const WriteContext& context, OutputPaths& paths);

} // namespace kestrova
