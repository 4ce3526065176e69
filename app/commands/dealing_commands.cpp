#include "app/commands/dealing_commands.h"

#include "app/commands/analysis_step.h"
#include "app/commands/board_range.h"
#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/run_session.h"
#include "engine/control_ids.h"
#include "engine/deal_maker.h"
#include "engine/notifier.h"
#include "engine/questioner.h"
#include "store/deal_store.h"
#include "store/file_dialogs.h"
#include "store/pbn_import.h"
#include "writers/text_limit.h"

#include <QDate>

#include <charconv>

namespace kestrova {

void DealingCommands::registerCommands(CommandRegistry& registry) {
    registry.add(ids::kNumberOfBoards, [this](const std::string&) { boardCountChanged(); });
    registry.add(ids::kFirstBoard, [this](const std::string&) { firstBoardChanged(); });
    for (const int thumb : {ids::kRangeFrom, ids::kRangeTo})
        registry.add(
            thumb, [this, thumb](const std::string& position) { moveRangeThumb(thumb, position); });
    registry.add(ids::kMakeDeals, [this](const std::string& from) { makeDeals(from); });
    registry.add(ids::kSaveDeals, [this](const std::string& from) { saveDeals(from); });
    registry.add(ids::kClearDeals, [this](const std::string&) { clearDeals(); });
    registry.add(ids::kImportUseAll, [this](const std::string&) { importDeals(true); });
    registry.add(ids::kImportAsNeeded, [this](const std::string&) { importDeals(false); });
}

void DealingCommands::boardCountChanged() {
    RunSession& r = x_.session;
    AppState& s = r.state;
    ControlPanel& c = x_.panel;
    if (s.initialising)
        return;
    if (auto n = c.boards()) {
        s.entropyEnough = r.poolCovers(*n - r.deals.count());
        c.boardCountChanged(*n);
        s.boardCount = *n;
    } else {
        s.boardCount = 0;
        s.entropyEnough = false;
    }
    r.refreshSetFlags();

    AppState::Decided& d = s.decided;
    // Make Deals compares with the deal set's target, which only the next Get Entropy or dealing
    // command brings up to the boards box.
    if (s.entropyEnough && !s.setComplete) {
        if (r.missingBoards() > 0)
            d.makeDeals = true;
    } else {
        d.makeDeals = false;
    }
    d.saveDeals = s.entropyEnough || s.dealsUnsaved;
    if (s.anyFormat && !s.setComplete)
        d.writeFiles = s.entropyEnough;
}

void DealingCommands::firstBoardChanged() {
    ControlPanel& c = x_.panel;
    if (x_.session.state.initialising)
        return;
    if (auto f = c.firstBoard())
        c.firstBoardChanged(*f);
}

void DealingCommands::moveRangeThumb(int thumb, const std::string& position) {
    int board = 0;
    const char* end = position.data() + position.size();
    const auto [at, error] = std::from_chars(position.data(), end, board);
    if (error != std::errc() || at != end)
        return;
    // As a key moves it: kept on the track and from passing the other thumb.
    x_.panel.moveRangeThumb(thumb, board);
}

void DealingCommands::dealMissingBoards() {
    RunSession& r = x_.session;
    const int lower =
        kestrova::makeDeals(r.deals, r.pool, r.state.startCounter, x_.readings, x_.notifier);
    x_.panel.setBoardsRange(lower, kMaxBoards);
    if (r.pool.count() == 0)
        r.healthPrompt.clear(); // the bytes that failed are all used
}

bool DealingCommands::mayDeal(const std::string& from) {
    RunSession& r = x_.session;
    // Nothing to deal, nothing to ask: the boards box decides the target.
    if (r.state.boardCount <= r.deals.count() || r.healthFailure().empty())
        return true;
    if (from == ids::kFromScript)
        return false;
    if (!x_.questioner.ask(r.healthPrompt, kHealthCaption))
        return false;
    r.healthPrompt.clear(); // accepted: the same bytes are not asked about again
    return true;
}

void DealingCommands::afterDealing() {
    AppState& s = x_.session.state;
    x_.session.refreshSetFlags();
    if (s.hasDeals)
        s.decided.clearDeals = true;
    if (x_.session.missingBoards() == 0 || !s.entropyEnough)
        s.decided.makeDeals = false;
}

void DealingCommands::makeDeals(const std::string& from) {
    RunSession& r = x_.session;
    AppState& s = r.state;
    if (s.boardCount == 0 || !mayDeal(from))
        return;
    r.deals.setTarget(s.boardCount);
    if (r.missingBoards() > 0)
        dealMissingBoards();
    afterDealing();
    s.decided.saveDeals = s.entropyEnough || s.dealsUnsaved;
    s.decided.writeFiles = (s.setComplete || s.entropyEnough) && s.anyFormat;
}

void DealingCommands::dealBeforeSaving() {
    dealMissingBoards();
    afterDealing();
}

bool DealingCommands::saveCurrentSet() {
    RunSession& r = x_.session;
    const SaveDealsRequest request{r.context.date, r.context.event, r.settings.workingDirectory};
    if (const auto saved = kestrova::saveDeals(true, r.deals, request, r.outputBase, x_.dialogs)) {
        if (saved->ok())
            r.dealStoreFile = saved->file;
        tell(*saved, x_.notifier);
    }
    r.context.outputBase = r.outputBase;
    if (!r.setSaved())
        r.commandFailed = true; // failed or cancelled: nothing that needs the file may follow
    return r.setSaved();
}

void DealingCommands::afterSaving() {
    RunSession& r = x_.session;
    if (r.state.setComplete && !r.setSaved()) {
        r.state.dealsUnsaved = true; // the save was cancelled or failed
    } else {
        r.state.dealsUnsaved = false;
        if (!r.state.entropyEnough)
            r.state.decided.saveDeals = false;
    }
}

void DealingCommands::saveDeals(const std::string& from) {
    RunSession& r = x_.session;
    AppState& s = r.state;
    if (s.boardCount == 0 || !mayDeal(from)) {
        r.commandFailed = true; // nothing saved
        return;
    }
    r.deals.setTarget(s.boardCount);
    if (r.missingBoards() > 0) {
        dealBeforeSaving();
        s.decided.writeFiles = (s.setComplete || s.entropyEnough) && s.anyFormat;
    }
    if (!r.setSaved()) {
        captureRunSettings();
        saveCurrentSet();
    }
    afterSaving();
}

void DealingCommands::clearDeals() {
    RunSession& r = x_.session;
    AppState& s = r.state;
    ControlPanel& c = x_.panel;
    r.deals.clear();
    c.setBoardsRange(1, kMaxBoards);
    s.boardCount = c.boards().value_or(0);
    // The box may hold a count the range never saw while it was below the dealt boards.
    if (s.boardCount > 0 && s.boardCount != c.boardRange().boardCount())
        c.boardCountChanged(s.boardCount);
    s.entropyEnough = s.boardCount > 0 && r.poolCovers(s.boardCount);
    AppState::Decided& d = s.decided;
    if (s.entropyEnough && r.missingBoards() > 0)
        d.makeDeals = true;
    if (!s.entropyEnough) {
        d.saveDeals = false;
        if (s.anyFormat)
            d.writeFiles = false;
    }
    r.refreshSetFlags();
}

void DealingCommands::captureRunSettings() {
    RunSession& r = x_.session;
    ControlPanel& c = x_.panel;
    WriteContext& w = r.context;
    // An emptied box keeps the first board in force, which the range selector holds.
    int first = c.boardRange().firstBoard();
    if (auto f = c.firstBoard())
        first = *f;
    else if (c.typedFirstBoard() > kMaxFirstBoard)
        first = kMaxFirstBoard;
    // The range must follow the first board the writers are given, or slots would be read
    // outside the set.
    if (first != c.boardRange().firstBoard())
        c.firstBoardChanged(first);
    w.firstBoard = first;
    w.fromBoard = c.boardRange().fromBoard();
    w.toBoard = c.boardRange().toBoard();

    const QDate date = c.date();
    if (date.isValid()) {
        w.date.year = static_cast<uint16_t>(date.year());
        w.date.month = static_cast<uint16_t>(date.month());
        w.date.day = static_cast<uint16_t>(date.day());
        w.date.dayOfWeek = static_cast<uint16_t>(date.dayOfWeek() % 7);
    } else {
        x_.notifier.message("Failed to read date", "Date error");
    }
    // Site and event reach the window from scripts, the settings file and pastes; no control
    // character may go on into the line-based files.
    w.site = cutToUtf16Units(controlsAsSpaces(c.site()));
    w.event = cutToUtf16Units(controlsAsSpaces(c.event()));
    w.solveDoubleDummy = c.solveDoubleDummy();
    w.dealSet = &r.deals;
    w.outputBase = r.outputBase;
    w.programFolder = r.programFolder;
    w.handRecord = r.applied.handRecord;
    w.wkhtmltoxDLL = r.settings.wkhtmltoxDll;
    runAnalysisStep(x_);
}

void DealingCommands::importDeals(bool useAll) {
    RunSession& r = x_.session;
    AppState& s = r.state;
    ControlPanel& c = x_.panel;
    if (!r.settings.allowDealsLoad)
        return;
    const int oldTarget = r.deals.target();
    const FileDialogRequest request =
        openExistingFile({{"Kestrova", "*.ksv"}, {"PBN", "*.pbn"}}, r.settings.workingDirectory);
    const auto chosen = x_.dialogs.openFile(request);
    if (!chosen)
        return;
    // The file type chosen in the dialog decides the reader, not the file's extension.
    if (chosen->filterIndex == 1)
        importPbn(chosen->path, useAll, r.deals, x_.notifier);
    else
        tell(importDealStore(chosen->path, useAll, r.deals), x_.notifier);

    const int target = r.deals.target();
    if (target > oldTarget) {
        // Setting the box runs the board count change, which also stretches the range.
        c.setBoards(target);
        if (c.boardRange().boardCount() != target)
            c.boardCountChanged(target);
        s.boardCount = target;
    }
    r.refreshSetFlags();
    s.entropyEnough = r.poolCovers(s.boardCount - r.deals.count());
    AppState::Decided& d = s.decided;
    d.saveDeals = s.entropyEnough || s.dealsUnsaved;
    d.writeFiles = (s.setComplete || s.entropyEnough) && s.anyFormat;
    d.clearDeals = s.hasDeals;
    if (target == r.deals.count())
        d.makeDeals = false;
}

} // namespace kestrova
