#pragma once

#include "app/commands/command_context.h"

#include <functional>

namespace kestrova {

class CommandRegistry;
class VerifyDialog;

// "Verify deal file...": checks a deal store file, and the board files written beside it under
// its name, with the set verifier, and shows the report.
class VerifyCommands {
  public:
    // Shows the report's dialog; empty runs it modally over the window.
    using ShowReport = std::function<void(VerifyDialog&)>;

    VerifyCommands(const CommandContext& context, ShowReport show)
        : x_(context), show_(std::move(show)) {}
    void registerCommands(CommandRegistry& registry);

  private:
    void verifyDealFile();

    CommandContext x_;
    ShowReport show_;
};

} // namespace kestrova
