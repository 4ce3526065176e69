#include "app/commands/busy_commands.h"

#include "app/app_state.h"
#include "app/commands/control_panel.h"
#include "engine/control_ids.h"

#include <algorithm>
#include <array>

namespace kestrova {

namespace {

constexpr std::array kConflicting = {
    // The sources and what loads them.
    ids::kCameraSource, ids::kMicrophoneSource, ids::kRadioNoiseSource, ids::kAnuSource,
    ids::kEntropyFileSource, ids::kImageFileSource, ids::kSoundFileSource, ids::kSnap, ids::kRecord,
    ids::kPick, ids::kOpenImage, ids::kOpenSound, ids::kScriptLoadEntropyFile,
    // The pool and the set.
    ids::kGetEntropy, ids::kClearEntropy, ids::kSaveEntropy, ids::kSaveSnap, ids::kSaveWav,
    ids::kNumberOfBoards, ids::kFirstBoard, ids::kMakeDeals, ids::kSaveDeals, ids::kClearDeals,
    ids::kImportUseAll, ids::kImportAsNeeded, ids::kWriteFiles, ids::kViewDeals,
    // The settings, the scripts, the end of the program.
    ids::kSettingsEdit, ids::kCssSettings, ids::kSettingsReset, ids::kDeleteRegistryEntries,
    ids::kScriptEditor, ids::kLoadScript, ids::kRunScript, ids::kExit};

} // namespace

bool conflictsWhileBusy(int id) {
    return std::find(kConflicting.begin(), kConflicting.end(), id) != kConflicting.end();
}

std::vector<int> beginBusy(AppState& state, ControlPanel& panel) {
    state.busy = true;
    std::vector<int> greyed;
    for (int id : kConflicting) {
        if (panel.isEnabled(id)) {
            panel.setEnabled(id, false);
            greyed.push_back(id);
        }
    }
    return greyed;
}

void endBusy(AppState& state, ControlPanel& panel, const std::vector<int>& greyed) {
    state.busy = false;
    for (int id : greyed)
        panel.setEnabled(id, true);
}

} // namespace kestrova
