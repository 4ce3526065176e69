#pragma once

#include "app/commands/command_context.h"

#include <string>

namespace kestrova {

class CommandRegistry;

// The caption of the question a failed entropy health check asks before dealing.
inline constexpr const char* kHealthCaption = "Entropy health test";

// The boards and first-board boxes, the range selector's thumbs, Make, Save and Clear Deals, the
// two imports, and the capture of the run settings that every save, write and view starts with.
class DealingCommands {
  public:
    explicit DealingCommands(const CommandContext& context) : x_(context) {}
    void registerCommands(CommandRegistry& registry);

    // Reads the window's run settings into the write context.
    void captureRunSettings();
    // Save Deals and Write files deal what is missing before they save.
    void dealBeforeSaving();
    // Whether a command that would deal may go on. After a failed entropy health check it asks,
    // with No as the default; from a script (ids::kFromScript) it refuses without asking.
    bool mayDeal(const std::string& from);
    // Saves the set, asking for a name unless it was saved before; true when it is now saved.
    bool saveCurrentSet();
    // The Save Deals button after a save, a cancelled save or a failed one.
    void afterSaving();

  private:
    void boardCountChanged();
    void firstBoardChanged();
    // A thumb of the range selector (its number) moved to a board, given as decimal text.
    void moveRangeThumb(int thumb, const std::string& position);
    void makeDeals(const std::string& from);
    void saveDeals(const std::string& from);
    void clearDeals();
    void importDeals(bool useAll);

    // Deals the missing boards and raises the boards box's lower bound to what is held.
    void dealMissingBoards();
    void afterDealing();

    CommandContext x_;
};

} // namespace kestrova
