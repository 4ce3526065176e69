#include "app/controller.h"

#include "app/box_mirror.h"
#include "app/commands/control_state.h"
#include "app/commands/busy_commands.h"
#include "app/commands/dealing_commands.h"
#include "app/commands/device_commands.h"
#include "app/commands/entropy_commands.h"
#include "app/commands/help_commands.h"
#include "app/commands/output_commands.h"
#include "app/commands/script_window_adapter.h"
#include "app/commands/scripting_commands.h"
#include "app/commands/settings_commands.h"
#include "app/commands/start_up.h"
#include "app/commands/verify_commands.h"
#include "app/commands/viewer_commands.h"
#include "app/controls.h"
#include "engine/control_ids.h"

#include <QWidget>

namespace kestrova {

Controller::Controller(Controls& controls, QWidget* window, const Environment& environment)
    : session_(*environment.notifier), panel_(controls), context_{session_,
                                                                  panel_,
                                                                  window,
                                                                  *environment.notifier,
                                                                  *environment.fileDialogs,
                                                                  *environment.shell,
                                                                  *environment.readings,
                                                                  *environment.questioner} {
    session_.programFolder = environment.programFolder;
    session_.store = std::make_unique<SettingsStore>(environment.settingsFile, context_.notifier);
    entropyMirror_ = std::make_unique<BoxMirror>(controls.entropyBox, controls.entropyLabel);
    dealsMirror_ = std::make_unique<BoxMirror>(controls.dealsBox, controls.dealsLabel);
    session_.pool.setObserver(entropyMirror_.get());
    session_.deals.setObserver(dealsMirror_.get());
    session_.pool.setHealthMonitor(&session_.health);

    // Each command group registers the commands of its idea.
    entropy_ = std::make_unique<EntropyCommands>(context_);
    devices_ = std::make_unique<DeviceCommands>(
        context_, *entropy_, environment.devices ? *environment.devices : DeviceSeams{});
    dealing_ = std::make_unique<DealingCommands>(context_);
    output_ = std::make_unique<OutputCommands>(context_, *dealing_);
    settingsCommands_ = std::make_unique<SettingsCommands>(context_, *environment.folderChooser);
    viewer_ = std::make_unique<ViewerCommands>(context_, *dealing_);
    help_ = std::make_unique<HelpCommands>(context_, environment.showAboutBox);
    verify_ = std::make_unique<VerifyCommands>(context_, environment.showVerifyReport);
    scriptWindow_ = std::make_unique<ControllerScriptWindow>(*this, context_, *dealing_);
    scripting_ = std::make_unique<ScriptingCommands>(context_, *scriptWindow_);
    entropy_->registerCommands(registry_);
    devices_->registerCommands(registry_);
    dealing_->registerCommands(registry_);
    output_->registerCommands(registry_);
    settingsCommands_->registerCommands(registry_);
    viewer_->registerCommands(registry_);
    help_->registerCommands(registry_);
    verify_->registerCommands(registry_);
    scripting_->registerCommands(registry_);
    registry_.add(ids::kExit, [window](const std::string&) { window->close(); });
}

Controller::~Controller() {
    // The core must not call into mirrors that are going away.
    session_.pool.setObserver(nullptr);
    session_.deals.setObserver(nullptr);
}

bool Controller::startUp() {
    const bool keepRunning = kestrova::startUp(context_, *entropy_);
    updateControls(session_, panel_);
    return keepRunning;
}

void Controller::shutDown() {
    kestrova::shutDown(session_);
}

void Controller::command(int id, const std::string& argument) {
    // Keys and scripts reach commands that the window greys while a request runs.
    if (session().state.busy && conflictsWhileBusy(id))
        return;
    session_.commandFailed = false;
    registry_.run(id, argument);
    updateControls(session_, panel_);
    entropyMirror_->flush();
    dealsMirror_->flush();
}

ScriptWindow& Controller::scriptWindow() {
    return *scriptWindow_;
}

void Controller::reapplySecurityFlags() {
    settingsCommands_->reapplySecurityFlags();
    updateControls(session_, panel_);
}

} // namespace kestrova
