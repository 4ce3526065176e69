#include "app/commands/entropy_commands.h"

#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/run_session.h"
#include "app/control_ids.h"
#include "app/main_window.h"
#include "store/file_dialogs.h"

#include <QPlainTextEdit>

namespace kestrova {

void EntropyCommands::registerCommands(CommandRegistry& registry) {
    for (int id :
         {ids::kCameraSource, ids::kMicrophoneSource, ids::kRadioNoiseSource, ids::kAnuSource,
          ids::kEntropyFileSource, ids::kImageFileSource, ids::kSoundFileSource})
        registry.add(id, [this, id](const std::string&) { sourceSelected(id); });
    registry.add(ids::kPick, [this](const std::string&) { pickEntropyFile(); });
    registry.add(ids::kScriptLoadEntropyFile, [this](const std::string& path) {
        if (x_.session.settings.allowEntropyFileLoad)
            loadEntropyFile(path);
    });
    registry.add(ids::kGetEntropy, [this](const std::string&) { getEntropy(); });
    registry.add(ids::kClearEntropy, [this](const std::string&) { clearEntropy(); });
    registry.add(ids::kSaveEntropy, [this](const std::string&) { saveEntropy(); });
}

bool EntropyCommands::sourceIsReady(int source) const {
    switch (source) {
    case ids::kRadioNoiseSource:
    case ids::kAnuSource:
        return x_.panel.isAvailable(source);
    case ids::kEntropyFileSource:
        return x_.session.state.entropyFileLoaded;
    default:
        return false; // no snapshot, recording, image or sound file in this build
    }
}

void EntropyCommands::sourceSelected(int id) {
    AppState& s = x_.session.state;
    s.source = id;
    x_.session.applyHealthSettings();
    s.sourceReady = sourceIsReady(id);
    if (!s.entropyEnough && s.boardCount >= 1)
        x_.panel.setEnabled(ids::kGetEntropy, s.sourceReady);
}

void EntropyCommands::sourceGainedMaterial(int id) {
    AppState& s = x_.session.state;
    x_.panel.uncheckSource(s.source);
    x_.panel.setChecked(id, true);
    s.source = id;
    x_.session.applyHealthSettings();
    s.sourceReady = true;
    if (!s.entropyEnough && s.boardCount > 0)
        x_.panel.setEnabled(ids::kGetEntropy, true);
}

void EntropyCommands::pickEntropyFile() {
    RunSession& r = x_.session;
    x_.panel.controls().entropyFileStatus->clear();
    FileDialogRequest request;
    request.filters = {{"Kestrova Entropy", "*.ksve"}};
    request.initialFolder = r.settings.workingDirectory;
    request.mustExist = true;
    const auto chosen = x_.dialogs.openFile(request);
    if (!chosen) {
        r.entropyFile.unload();
        r.state.entropyFileLoaded = false;
        // Nothing loaded: an entropy file source has nothing to give.
        if (r.state.source == ids::kEntropyFileSource) {
            r.state.sourceReady = false;
            if (!r.state.entropyEnough && r.state.boardCount >= 1)
                x_.panel.setEnabled(ids::kGetEntropy, false);
        }
        return;
    }
    loadEntropyFile(chosen->path);
}

void EntropyCommands::loadEntropyFile(const std::string& path) {
    AppState& s = x_.session.state;
    const int bytes = x_.session.entropyFile.loadEntropyFile(path, x_.notifier);
    if (bytes >= 1) {
        s.entropyFileLoaded = true;
        sourceGainedMaterial(ids::kEntropyFileSource);
        return;
    }
    // A file with no byte still becomes the selected source, but not a ready one: whatever
    // source was ready before has stopped being the one Get Entropy reads.
    s.entropyFileLoaded = false;
    x_.panel.uncheckSource(s.source);
    s.source = ids::kEntropyFileSource;
    x_.session.applyHealthSettings();
    s.sourceReady = false;
    if (!s.entropyEnough && s.boardCount >= 1)
        x_.panel.setEnabled(ids::kGetEntropy, false);
}

void EntropyCommands::getEntropy() {
    RunSession& r = x_.session;
    if (r.state.boardCount == 0)
        return;
    const int source = r.state.source;
    // A failure stays against the pool until the bytes it found are gone or accepted.
    if (r.pool.count() == 0)
        r.healthPrompt.clear();
    const bool enough = kestrova::getEntropy(
        r.deals, r.pool, r.state.boardCount,
        [this, &r, source](EntropyPool& pool) {
            if (source == ids::kEntropyFileSource && r.state.entropyFileLoaded) {
                r.entropyFile.getEntropyStep(pool);
                if (r.entropyFile.remaining() == 0) {
                    r.state.entropyFileLoaded = false;
                    r.state.sourceReady = false;
                    x_.panel.setEnabled(ids::kGetEntropy, false);
                }
            }
        },
        x_.notifier);
    if (!r.health.lastResult().passed())
        r.healthPrompt = r.health.promptText();
    showHealth();
    r.state.entropyEnough = enough;
    if (r.pool.count() > 0) {
        x_.panel.setEnabled(ids::kClearEntropy, true);
        x_.panel.setEnabled(ids::kSaveEntropy, true);
    }
    if (enough) {
        if (r.missingBoards() > 0)
            x_.panel.setEnabled(ids::kMakeDeals, true);
        x_.panel.setEnabled(ids::kGetEntropy, false);
    }
}

void EntropyCommands::showHealth() {
    const RunSession& r = x_.session;
    std::string tip = r.health.summaryText();
    // An earlier failure whose bytes are still in the pool outweighs a later pass.
    if (const std::string failure = r.healthFailure();
        !failure.empty() && r.health.lastResult().passed())
        tip += "\n" + failure;
    x_.panel.controls().entropyBox->setToolTip(QString::fromStdString(tip));
}

void EntropyCommands::clearEntropy() {
    RunSession& r = x_.session;
    AppState& s = r.state;
    r.pool.clear();
    r.healthPrompt.clear();
    s.entropyEnough = false;
    x_.panel.setEnabled(ids::kGetEntropy, s.sourceReady && s.boardCount > 0);
    x_.panel.setEnabled(ids::kClearEntropy, false);
    x_.panel.setEnabled(ids::kSaveEntropy, false);
    if (r.missingBoards() > 0)
        x_.panel.setEnabled(ids::kMakeDeals, false);
    if (!s.dealsUnsaved)
        x_.panel.setEnabled(ids::kSaveDeals, false);
    if (s.anyFormat && !s.setComplete)
        x_.panel.setEnabled(ids::kWriteFiles, false);
}

void EntropyCommands::saveEntropy() {
    FileDialogRequest request;
    request.filters = {{"Kestrova Entropy", "*.ksve"}};
    request.defaultExtension = "ksve";
    request.initialFolder = x_.session.settings.workingDirectory;
    request.overwritePrompt = false; // a save appends a block to an existing file
    if (const auto chosen = x_.dialogs.saveFile(request))
        saveEntropyFile(chosen->path, x_.session.pool, x_.notifier);
}

} // namespace kestrova
