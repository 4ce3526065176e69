#pragma once

#include "engine/outcome.h"
#include "writers/write_context.h"

namespace kestrova {

// Writes boards fromBoard..toBoard as a DLM file beside outputBase and records its path (empty
// when none was created).
Outcome writeDlm(const WriteContext& context, OutputPaths& paths);

} // namespace kestrova
