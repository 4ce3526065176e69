#include "app/commands/scripting_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/run_session.h"
#include "engine/control_ids.h"
#include "script/scripting_window.h"

namespace kestrova {

ScriptingCommands::ScriptingCommands(const CommandContext& context, ScriptWindow& target) {
    RunSession& session = context.session;
    ScriptingSetup setup;
    setup.target = &target;
    setup.notifier = &context.notifier;
    setup.questioner = &context.questioner;
    setup.fileDialogs = &context.dialogs;
    // Read at each use: a library path or folder changed in the settings counts from then on.
    setup.luaLibraryPath = [&session] { return session.settings.luaDll; };
    setup.workingDirectory = [&session] { return session.settings.workingDirectory; };
    menu_ = std::make_unique<ScriptingMenu>(context.window, std::move(setup));
}

ScriptingCommands::~ScriptingCommands() = default;

void ScriptingCommands::registerCommands(CommandRegistry& registry) {
    registry.add(ids::kScriptEditor, [this](const std::string&) { menu_->scriptEditor(); });
    registry.add(ids::kLoadScript, [this](const std::string&) { menu_->loadScript(); });
    registry.add(ids::kRunScript, [this](const std::string&) { menu_->runScript(); });
}

} // namespace kestrova
