#include "app/commands/script_window_adapter.h"

#include "app/commands/board_range.h"
#include "app/commands/control_panel.h"
#include "app/commands/dealing_commands.h"
#include "app/commands/run_session.h"
#include "app/controller.h"
#include "engine/control_ids.h"
#include "store/deal_store.h"

#include <QDate>

namespace kestrova {

namespace {

bool isSource(int id) {
    return id >= ids::kCameraSource && id <= ids::kSoundFileSource;
}

} // namespace

void ControllerScriptWindow::command(int id, const std::string& argument) {
    // Commands that deal refuse entropy that failed its health test instead of asking.
    const bool deals = id == ids::kMakeDeals || id == ids::kSaveDeals || id == ids::kWriteFiles;
    controller_.command(id, deals && argument.empty() ? std::string(ids::kFromScript) : argument);
}

bool ControllerScriptWindow::commandFailed() const {
    return x_.session.commandFailed;
}

std::string ControllerScriptWindow::healthFailure() const {
    return x_.session.healthFailure();
}

bool ControllerScriptWindow::isEnabled(int id) const {
    return controller_.isEnabled(id);
}

bool ControllerScriptWindow::isChecked(int id) const {
    return controller_.isChecked(id);
}

std::string ControllerScriptWindow::text(int id) const {
    return controller_.text(id).toStdString();
}

void ControllerScriptWindow::setText(int id, const std::string& utf8) {
    // Through the edit itself, so the box's change handling runs as it does for typing.
    x_.panel.typeText(id, QString::fromStdString(utf8));
}

void ControllerScriptWindow::setChecked(int id, bool on) {
    if (isSource(id) && !on) {
        x_.panel.uncheckSource(id);
        return;
    }
    // The sources are one exclusive group: checking one unchecks the others.
    x_.panel.setChecked(id, on);
}

ScriptDate ControllerScriptWindow::date() const {
    const QDate d = x_.panel.date();
    return {d.year(), d.month(), d.day()};
}

bool ControllerScriptWindow::setDate(const ScriptDate& date) {
    return x_.panel.setDate(QDate(date.year, date.month, date.day));
}

ScriptBoardRange ControllerScriptWindow::boardRange() const {
    const BoardRange& range = x_.panel.boardRange();
    return {range.firstBoard(), range.maximum(), range.fromBoard(), range.toBoard()};
}

bool ControllerScriptWindow::allowEntropyFileLoad() const {
    return x_.session.settings.allowEntropyFileLoad != 0;
}

void ControllerScriptWindow::saveDealStore(const std::optional<std::string>& path) {
    RunSession& r = x_.session;
    AppState& s = r.state;
    // Deal what the set lacks before saving, as Save Deals does, so the file holds the whole
    // set under exactly the name given rather than a part of it.
    if (s.boardCount > 0) {
        r.deals.setTarget(s.boardCount);
        if (r.missingBoards() > 0 && dealing_.mayDeal(ids::kFromScript)) {
            dealing_.dealBeforeSaving();
            s.decided.writeFiles = (s.setComplete || s.entropyEnough) && s.anyFormat;
        }
    }
    // The default name and the writers read the site, event and date the window shows.
    dealing_.captureRunSettings();
    std::optional<Outcome> saved;
    if (path) {
        saved = kestrova::saveDealStore(r.deals, *path, r.outputBase);
    } else {
        const SaveDealsRequest request{r.context.date, r.context.event,
                                       r.settings.workingDirectory};
        saved = kestrova::saveDeals(false, r.deals, request, r.outputBase, x_.dialogs);
    }
    if (saved) {
        if (saved->ok())
            r.dealStoreFile = saved->file;
        tell(*saved, x_.notifier);
    }
    // The script goes on to press Save Deals, which finds the set saved and brings the window's
    // state up to date, or, after a failure, asks for a name as it would for a user.
    r.context.outputBase = r.outputBase;
}

} // namespace kestrova
