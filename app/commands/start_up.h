#pragma once

#include "app/commands/command_context.h"

namespace kestrova {

class EntropyCommands;

// Brings every control into its start state; false when the program must end.
bool startUp(const CommandContext& context, const EntropyCommands& entropy);
// Removes the run's private folder; settings are never saved at exit.
void shutDown(RunSession& session);

} // namespace kestrova
