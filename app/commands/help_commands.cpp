#include "app/commands/help_commands.h"

#include "app/about_boxes.h"
#include "app/commands/command_registry.h"
#include "app/commands/run_session.h"
#include "app/wkhtmltox_version.h"
#include "dd/trick_tables.h"
#include "engine/control_ids.h"
#include "script/script_host.h"

namespace kestrova {

HelpCommands::HelpCommands(const CommandContext& context, ShowBox show)
    : x_(context), show_(std::move(show)) {
    if (!show_)
        show_ = [](AboutBox which, const AboutSources& sources, QWidget* owner) {
            showAboutBox(which, sources, owner);
        };
}

void HelpCommands::registerCommands(CommandRegistry& registry) {
    for (int id : {ids::kAboutKestrova, ids::kAboutAnu, ids::kAboutRadioNoise, ids::kAboutDds,
                   ids::kAboutLua, ids::kAboutWkhtmltopdf})
        registry.add(id, [this, id](const std::string&) { about(id); });
}

void HelpCommands::about(int id) {
    const auto which = aboutBoxForCommand(id);
    if (!which)
        return;
    const RunSession& r = x_.session;
    AboutSources sources;
    // The paths are read when the box opens, so a path just changed in Settings is the one
    // reported.
    sources.ddsVersionLine = [&r] {
        return ddsVersionLine(r.programFolder + "kestrova-dds", r.settings.ddsDll);
    };
    sources.wkhtmltopdfVersion = [&r] { return wkhtmltopdfVersionText(r.settings.wkhtmltoxDll); };
    // The host made here is the one the Scripting window uses later.
    sources.luaVersion = [this, &r] {
        return sharedScriptHost(r.settings.luaDll, x_.notifier).versionText();
    };
    sources.links = &x_.shell;
    show_(*which, sources, x_.window);
}

} // namespace kestrova
