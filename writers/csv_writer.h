#pragma once

#include "writers/write_context.h"

namespace kestrova {

class Notifier;

// Writes boards fromBoard..toBoard as a CSV file beside outputBase and records its path (empty
// when none was created).
void writeCsv(const WriteContext& context, OutputPaths& paths, Notifier& notifier);

} // namespace kestrova
