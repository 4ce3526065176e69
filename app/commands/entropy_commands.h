#pragma once

#include "app/commands/background_fetch.h"
#include "app/commands/background_work.h"
#include "app/commands/command_context.h"

#include <string>

namespace kestrova {

class CommandRegistry;
class EntropyPool;

// The entropy sources, Pick, the image and sound Open buttons, Get Entropy, Clear Entropy, and
// saving the entropy, the snapshot and the recording.
class EntropyCommands {
  public:
    explicit EntropyCommands(const CommandContext& context) : x_(context) {}
    void registerCommands(CommandRegistry& registry);

    // Whether the source has material to give: the web services always, a file or a
    // capture once loaded.
    bool sourceIsReady(int source) const;
    // A source that was just loaded becomes the checked and ready one; a picture or sound source
    // shows its material, and a snapshot or recording can be saved from then on.
    void sourceGainedMaterial(int id);
    // Draws the source's picture or waveform into its frame (1010 to 1013), the used share
    // marked; sources without a frame are ignored.
    void showSource(int source);

  private:
    void sourceSelected(int id);
    void pickEntropyFile();
    void loadEntropyFile(const std::string& path);
    void openImage();
    void openSound();
    void getEntropy();
    // The selected source's own step of Get Entropy.
    void sourceStep(int source, EntropyPool& pool);
    // The entropy box's tooltip tells the outcome of the last health check.
    void showHealth();
    void clearEntropy();
    void saveEntropy();
    void saveSnap();
    // The recording's save runs off the window's thread, the window busy meanwhile.
    void saveWav();
    // A web service's step with its request off the window's thread, the window busy meanwhile.
    void webStep(int source, EntropyPool& pool);

    CommandContext x_;
    BackgroundFetch fetcher_;
    // The recording's save, off the window's thread.
    BackgroundWork saver_;
};

} // namespace kestrova
