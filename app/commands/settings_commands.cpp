#include "app/commands/settings_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/run_session.h"
#include "app/hand_record_dialog.h"
#include "app/settings_dialog.h"
#include "engine/control_ids.h"
#include "writers/text_limit.h"

namespace kestrova {

void SettingsCommands::registerCommands(CommandRegistry& registry) {
    registry.add(ids::kSettingsEdit, [this](const std::string&) { edit(); });
    registry.add(ids::kCssSettings, [this](const std::string&) { editHandRecord(); });
    registry.add(ids::kSettingsReset, [this](const std::string&) { reset(); });
    registry.add(ids::kDeleteRegistryEntries,
                 [this](const std::string&) { deleteRegistryEntries(); });
}

void SettingsCommands::edit() {
    RunSession& r = x_.session;
    editSettings(
        {r.settings, r.applied, *r.store, r.programFolder, x_.notifier, x_.dialogs, folders_},
        x_.window);
    // The stored site and double-dummy default wait for the next start: until then the window's
    // boxes, as the user left them, stay the run's.
    r.applied.site = cutToUtf16Units(x_.panel.site());
    r.applied.solveDoubleDummy = x_.panel.solveDoubleDummy();
    reapplySecurityFlags();
}

void SettingsCommands::editHandRecord() {
    RunSession& r = x_.session;
    editHandRecordOptions(r.applied.handRecord, r.programFolder, x_.notifier, x_.window);
}

void SettingsCommands::reset() {
    RunSession& r = x_.session;
    resetSettings(r.settings, r.programFolder);
    applySettings(r.settings, r.applied);
    r.applyHealthSettings();
}

void SettingsCommands::deleteRegistryEntries() {
    RunSession& r = x_.session;
    if (!r.settings.allowSecuritySettingsChanges)
        return;
    deleteSettingsStore(*r.store, r.settings, r.programFolder, r.applied);
    r.applyHealthSettings();
}

void SettingsCommands::reapplySecurityFlags() {
    RunSession& r = x_.session;
    const Settings& s = r.settings;
    r.applySecurityFlags();
    const bool sourceFiles = s.allowSourceFileLoad != 0;
    const auto deselect = [this, &r](int id) {
        x_.panel.uncheckSource(id);
        r.state.source = 0;
    };
    if (!sourceFiles &&
        (r.state.source == ids::kImageFileSource || r.state.source == ids::kSoundFileSource))
        deselect(r.state.source);
    if (s.allowEntropyFileLoad == 0 && r.state.source == ids::kEntropyFileSource)
        deselect(ids::kEntropyFileSource);
    r.applyHealthSettings();
}

} // namespace kestrova
