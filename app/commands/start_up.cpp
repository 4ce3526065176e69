#include "app/commands/start_up.h"

#include "app/commands/control_panel.h"
#include "app/commands/entropy_commands.h"
#include "app/commands/run_session.h"
#include "engine/control_ids.h"
#include "engine/deal_maker.h"
#include "engine/leftovers.h"
#include "engine/notifier.h"
#include "engine/safe_file.h"
#include "kestrova_version.h"

#include <QDate>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kestrova {

namespace {

constexpr const char* kSnapshotName = "KestrovaSnap.bmp";
constexpr size_t kMaxPath = 260;

constexpr std::string_view kRunFolderPrefix = "kestrova-";

// A folder that only this run of the program uses, readable by its owner alone, so that no
// other copy removes its files and nobody can plant a link in it. Its name carries this
// process's id; the run folders of runs that ended without removing theirs go first. Empty on
// failure.
std::string makeRunFolder() {
    std::error_code ec;
    std::filesystem::path base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && *runtime && std::filesystem::is_directory(runtime, ec))
        base = runtime;
    else
        base = std::filesystem::temp_directory_path(ec);
    if (ec || base.empty())
        return {};
    removeLeftovers(base.string(), kRunFolderPrefix, LeftoverKind::Folder);
    std::string pattern = (base / (ownedNamePrefix(kRunFolderPrefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern + "/";
}

} // namespace

bool startUp(const CommandContext& x, const EntropyCommands& entropy) {
    RunSession& r = x.session;
    AppState& s = r.state;
    ControlPanel& c = x.panel;
    s.initialising = true;
    if (auto counter = x.readings.counter()) {
        s.startCounter = *counter;
    } else {
        x.notifier.message("Failed to get timestamp", "Timer error");
        s.startCounter = 0;
    }

    resetSettings(r.settings, r.programFolder);
    r.store->loadSettings(r.settings);
    applySettings(r.settings, r.applied);

    r.applySecurityFlags();

    c.setSite(r.applied.site);
    c.clearEvent();

    r.context.title = kProgramTitle;
    r.context.programFolder = r.programFolder;

    // Temporary files of saves into the working folder that a run ended in the middle of.
    if (!r.settings.workingDirectory.empty())
        removeLeftovers(r.settings.workingDirectory, kReplacementTempPrefix, LeftoverKind::File);

    bool keepRunning = true;
    s.runFolder = makeRunFolder();
    if (s.runFolder.empty() ||
        s.runFolder.size() + std::char_traits<char>::length(kSnapshotName) + 1 > kMaxPath) {
        x.notifier.message("Failed to get temporary file path", "Fatal error");
        keepRunning = false;
    } else {
        s.snapshotPath = s.runFolder + kSnapshotName;
    }

    s.source = r.settings.entropySource;
    r.applyHealthSettings();
    c.setEntropyTip(r.health.summaryText());
    c.checkSource(s.source);
    if (s.source == ids::kRadioNoiseSource || s.source == ids::kAnuSource)
        s.sourceReady = entropy.sourceIsReady(s.source);

    c.setBoardsRange(1, kMaxBoards);
    int boards = r.settings.numberOfBoards;
    // A stored count outside 1..99 comes up as the nearest allowed one.
    if (boards > kMaxBoards || boards < 1) {
        x.notifier.message("Too many deals", "");
        boards = boards < 1 ? 1 : kMaxBoards;
    }
    c.setBoards(boards);
    s.boardCount = c.boards().value_or(0);
    r.pool.setWanted(s.boardCount);
    if (s.boardCount > 0)
        r.deals.setTarget(s.boardCount);

    c.setFirstBoardRange(1, kMaxFirstBoard);
    c.setFirstBoard(1);

    c.initialiseBoardRange(std::max(s.boardCount, 1)); // the window mirrors its label

    c.setLabel(ids::kEntropyLabel, r.pool.labelText());
    c.setLabel(ids::kDealsLabel, r.deals.labelText());
    r.entropyFile.setStatusObserver(
        [&c](const std::string& status) { c.showEntropyFileStatus(status); });

    c.setDate(QDate::currentDate());
    c.setChecked(ids::kSolveDoubleDummy, r.applied.solveDoubleDummy);

    s.initialising = false;
    return keepRunning;
}

void shutDown(RunSession& session) {
    if (session.state.runFolder.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(session.state.runFolder, ec);
    session.state.runFolder.clear();
    session.state.snapshotPath.clear();
}

} // namespace kestrova
