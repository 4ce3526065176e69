#pragma once

#include "app/commands/command_context.h"

#include <memory>

namespace kestrova {

class CommandRegistry;
class ScriptingMenu;
class ScriptWindow;

// The Scripting menu: the one Scripting window, and the script it loads and runs against the
// main window.
class ScriptingCommands {
  public:
    ScriptingCommands(const CommandContext& context, ScriptWindow& target);
    ~ScriptingCommands();
    void registerCommands(CommandRegistry& registry);

    ScriptingMenu& menu() { return *menu_; }

  private:
    std::unique_ptr<ScriptingMenu> menu_;
};

} // namespace kestrova
