#pragma once

#include "writers/write_context.h"

namespace kestrova {

class Notifier;

// Writes boards fromBoard..toBoard as a DLM file beside outputBase and records its path (empty
// when none was created).
void writeDlm(const WriteContext& context, OutputPaths& paths, Notifier& notifier);

} // namespace kestrova
