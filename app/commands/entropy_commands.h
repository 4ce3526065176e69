#pragma once

#include "app/commands/command_context.h"

#include <string>

namespace kestrova {

class CommandRegistry;

// The entropy sources, Pick, Get Entropy, Clear Entropy and Save entropy.
class EntropyCommands {
  public:
    explicit EntropyCommands(const CommandContext& context) : x_(context) {}
    void registerCommands(CommandRegistry& registry);

    // Whether the source has material to give: the web services always, a file or a
    // capture once loaded.
    bool sourceIsReady(int source) const;
    // A source that was just loaded becomes the checked and ready one.
    void sourceGainedMaterial(int id);

  private:
    void sourceSelected(int id);
    void pickEntropyFile();
    void loadEntropyFile(const std::string& path);
    void getEntropy();
    // The entropy box's tooltip tells the outcome of the last health check.
    void showHealth();
    void clearEntropy();
    void saveEntropy();

    CommandContext x_;
};

} // namespace kestrova
