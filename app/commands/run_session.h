#pragma once

#include "app/app_state.h"
#include "engine/deal_set.h"
#include "engine/entropy_pool.h"
#include "engine/health_check.h"
#include "entropy/entropy_file.h"
#include "entropy/picture.h"
#include "entropy/sound.h"
#include "settings/settings.h"
#include "writers/write_context.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrova {

// What one run of the program holds, from the main window's creation to its end. The derived
// state that the enabling rules read is computed here, once.
struct RunSession {
    explicit RunSession(Notifier& notifier) : deals(notifier) {}

    Settings settings;       // the store's values
    AppliedSettings applied; // the copies in force for this run
    std::unique_ptr<SettingsStore> store;
    std::string programFolder; // ends in "/"

    AppState state;
    EntropyPool pool;
    DealSet deals;
    EntropyFile entropyFile;
    // The captures and files of the picture and sound sources; null until one is taken or opened.
    std::unique_ptr<Picture> cameraPicture;
    std::unique_ptr<Picture> imagePicture;
    std::unique_ptr<Sound> microphoneSound;
    std::unique_ptr<Sound> soundFile;

    // Set by the command now running when it could not do its work (a file not written, a save
    // that failed or was cancelled); cleared as each command starts.
    bool commandFailed = false;

    WriteContext context;      // the run settings of the last capture
    OutputPaths paths;         // what each writer last wrote
    std::string outputBase;    // the deal store file's path less its extension
    std::string dealStoreFile; // the file the set was last saved to, first in its fingerprints
    // What the last double-dummy analysis showed in its progress window, call by call.
    std::vector<std::string> analysisProgress;

    HealthMonitor health; // checks what each Get Entropy adds to the pool
    // The question of a failed check whose bytes may still be in the pool; empty otherwise.
    std::string healthPrompt;
    // "The entropy from <source> failed a health test (...)." while dealing would use entropy
    // that failed a check with the check on; empty otherwise. A script reports it instead of
    // asking.
    std::string healthFailure() const;
    // Follows the setting HealthChecks and names the selected source in the check's texts.
    void applyHealthSettings();
    // The window follows the security settings as they are now (at start-up and when the
    // Settings dialog closes).
    void applySecurityFlags();

    // Boards the deal set still lacks to reach its target.
    int missingBoards() const { return deals.target() - deals.count(); }
    // Whether the pool holds the bytes of `boards` more boards.
    bool poolCovers(int boards) const { return pool.count() >= kBytesPerBoard * boards; }
    // Whether the set holds every board it should and the store file holds them all.
    bool setSaved() const { return deals.count() == deals.savedCount(); }
    // hasDeals, setComplete and dealsUnsaved from the deal set and the boards box.
    void refreshSetFlags();
};

} // namespace kestrova
