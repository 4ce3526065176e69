#include "app/commands/control_state.h"

#include "app/commands/busy_commands.h"
#include "app/commands/control_panel.h"
#include "app/commands/run_session.h"
#include "engine/control_ids.h"
#include "writers/output_formats.h"

#include <utility>
#include <vector>

namespace kestrova {

void updateControls(const RunSession& r, ControlPanel& panel) {
    const AppState& s = r.state;
    const AppState::Decided& d = s.decided;
    const AppState::Allowed& allowed = s.allowed;
    std::vector<std::pair<int, bool>> states;
    // While a web request runs, what would meddle with it stays grey whatever else holds.
    const auto set = [&states, &s](int id, bool on) {
        states.emplace_back(id, on && !(s.busy && conflictsWhileBusy(id)));
    };

    // Entropy.
    set(ids::kGetEntropy, s.sourceReady && !s.entropyEnough && s.boardCount > 0);
    set(ids::kClearEntropy, r.pool.count() > 0);
    // Saving an empty pool would write a file with no block.
    set(ids::kSaveEntropy, r.pool.count() > 0);
    set(ids::kSaveSnap, r.cameraPicture && r.cameraPicture->loaded());
    set(ids::kSaveWav, r.microphoneSound && r.microphoneSound->loaded());

    // Dealing.
    set(ids::kMakeDeals, d.makeDeals);
    set(ids::kSaveDeals, d.saveDeals);
    set(ids::kClearDeals, d.clearDeals);
    set(ids::kViewDeals, r.deals.count() > 0);

    // Output.
    set(ids::kWriteFiles, d.writeFiles);
    for (const OutputFormat& format : outputFormats()) {
        const auto written = d.openable.find(format.open);
        set(format.open, written != d.openable.end() && written->second);
    }
    // PDF is made from the HTML file, so HTML stays ticked while PDF is.
    if (s.pdfChecked)
        panel.setChecked(ids::kHtmlFormat, true);
    set(ids::kHtmlFormat, !s.pdfChecked);

    // What the settings in force when the window last applied them allow.
    panel.setImportMenuEnabled(allowed.dealsLoad);
    for (int id : {ids::kImageFileSource, ids::kSoundFileSource, ids::kOpenImage, ids::kOpenSound})
        set(id, allowed.sourceFiles);
    set(ids::kEntropyFileSource, allowed.entropyFiles);
    set(ids::kPick, allowed.entropyFiles);
    set(ids::kDeleteRegistryEntries, allowed.securityChanges);

    // Enabled ones first, so that a button going grey with the focus hands it to a control that
    // this same update enabled (Get Entropy to Clear Entropy, say).
    for (const auto& [id, on] : states) {
        if (on)
            panel.setEnabled(id, true);
    }
    for (const auto& [id, on] : states) {
        if (!on)
            panel.setEnabled(id, false);
    }
}

} // namespace kestrova
