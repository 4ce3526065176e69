#include "app/controller.h"

#include "app/box_mirror.h"
#include "app/commands/dealing_commands.h"
#include "app/commands/device_commands.h"
#include "app/commands/entropy_commands.h"
#include "app/commands/output_commands.h"
#include "app/commands/settings_commands.h"
#include "app/commands/start_up.h"
#include "app/control_ids.h"
#include "app/main_window.h"

#include <QWidget>

namespace kestrova {

Controller::Controller(Controls& controls, QWidget* window, const Environment& environment)
    : session_(*environment.notifier), panel_(controls), context_{session_,
                                                                  panel_,
                                                                  window,
                                                                  *environment.notifier,
                                                                  *environment.fileDialogs,
                                                                  *environment.shell,
                                                                  *environment.readings} {
    session_.programFolder = environment.programFolder;
    session_.store = std::make_unique<SettingsStore>(environment.settingsFile, context_.notifier);
    entropyMirror_ = std::make_unique<BoxMirror>(controls.entropyBox, controls.entropyLabel);
    dealsMirror_ = std::make_unique<BoxMirror>(controls.dealsBox, controls.dealsLabel);
    session_.pool.setObserver(entropyMirror_.get());
    session_.deals.setObserver(dealsMirror_.get());

    // Commands whose features are not in this build stay grey.
    panel_.markUnavailable({ids::kOpenImage,
                            ids::kOpenSound,
                            ids::kRadioNoiseSource,
                            ids::kAnuSource,
                            ids::kHtmlFormat,
                            ids::kPdfFormat,
                            ids::kOpenHtml,
                            ids::kOpenPdf,
                            ids::kCssSettings,
                            ids::kSaveSnap,
                            ids::kSaveWav,
                            ids::kSettingsEdit,
                            ids::kScriptEditor,
                            ids::kLoadScript,
                            ids::kRunScript,
                            ids::kAboutKestrova,
                            ids::kAboutAnu,
                            ids::kAboutRadioNoise,
                            ids::kAboutDds,
                            ids::kAboutLua,
                            ids::kAboutWkhtmltopdf,
                            ids::kViewDeals,
                            ids::kSolveDoubleDummy});

    entropy_ = std::make_unique<EntropyCommands>(context_);
    dealing_ = std::make_unique<DealingCommands>(context_);
    output_ = std::make_unique<OutputCommands>(context_, *dealing_);
    settingsCommands_ = std::make_unique<SettingsCommands>(context_);
    entropy_->registerCommands(registry_);
    dealing_->registerCommands(registry_);
    output_->registerCommands(registry_);
    settingsCommands_->registerCommands(registry_);
    devices_ = std::make_unique<DeviceCommands>(
        context_, *entropy_, environment.devices ? *environment.devices : DeviceSeams{});
    devices_->registerCommands(registry_);
    registry_.add(ids::kExit, [window](const std::string&) { window->close(); });
}

Controller::~Controller() {
    // The core must not call into mirrors that are going away.
    session_.pool.setObserver(nullptr);
    session_.deals.setObserver(nullptr);
}

bool Controller::startUp() {
    return kestrova::startUp(context_, *entropy_);
}

void Controller::shutDown() {
    kestrova::shutDown(session_);
}

void Controller::command(int id, const std::string& argument) {
    registry_.run(id, argument);
    entropyMirror_->flush();
    dealsMirror_->flush();
}

void Controller::reapplySecurityFlags() {
    settingsCommands_->reapplySecurityFlags();
}

} // namespace kestrova
