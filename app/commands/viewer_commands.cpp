#include "app/commands/viewer_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/dealing_commands.h"
#include "app/commands/run_session.h"
#include "app/hand_viewer.h"
#include "engine/control_ids.h"

namespace kestrova {

void ViewerCommands::registerCommands(CommandRegistry& registry) {
    registry.add(ids::kViewDeals, [this](const std::string&) { viewDeals(); });
}

void ViewerCommands::viewDeals() {
    RunSession& r = x_.session;
    // A script may ask while the button is grey; a viewer of no board has nothing to show.
    if (r.deals.count() == 0)
        return;
    // The capture fixes the first board and, when asked, analyses the boards first.
    dealing_.captureRunSettings();
    const WriteContext& w = r.context;
    std::erase_if(viewers_, [](const QPointer<HandViewer>& v) { return v.isNull(); });
    viewers_.emplace_back(
        openHandViewer(snapshotOf(r.deals, w.firstBoard, w.solveDoubleDummy), x_.window));
}

std::vector<HandViewer*> ViewerCommands::openViewers() const {
    std::vector<HandViewer*> open;
    for (const auto& v : viewers_)
        if (!v.isNull())
            open.push_back(v.data());
    return open;
}

} // namespace kestrova
