#pragma once

#include "app/commands/command_context.h"

namespace kestrova {

class CommandRegistry;

// Reset, Delete registry entries, and what the window re-applies after the Settings dialog.
class SettingsCommands {
  public:
    explicit SettingsCommands(const CommandContext& context) : x_(context) {}
    void registerCommands(CommandRegistry& registry);

    // After the Settings dialog closes, whatever its result.
    void reapplySecurityFlags();

  private:
    void reset();
    void deleteRegistryEntries();

    CommandContext x_;
};

} // namespace kestrova
