#pragma once

#include "app/commands/command_context.h"

namespace kestrova {

class CommandRegistry;
class FolderChooser;

// The Settings dialog, Reset, Delete registry entries, what the window re-applies after the
// dialog, and the hand-record options of the run (CSS Settings).
class SettingsCommands {
  public:
    SettingsCommands(const CommandContext& context, FolderChooser& folders)
        : x_(context), folders_(folders) {}
    void registerCommands(CommandRegistry& registry);

    // After the Settings dialog closes, whatever its result.
    void reapplySecurityFlags();

  private:
    void edit();
    void editHandRecord();
    void reset();
    void deleteRegistryEntries();

    CommandContext x_;
    FolderChooser& folders_;
};

} // namespace kestrova
