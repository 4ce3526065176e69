#pragma once

#include "app/commands/command_context.h"

#include <QPointer>

#include <vector>

namespace kestrova {

class CommandRegistry;
class DealingCommands;
class HandViewer;

// View Deals: each press opens one more hand viewer with its own copy of the set.
class ViewerCommands {
  public:
    ViewerCommands(const CommandContext& context, DealingCommands& dealing)
        : x_(context), dealing_(dealing) {}
    void registerCommands(CommandRegistry& registry);

    // The viewers the user has not closed yet, oldest first.
    std::vector<HandViewer*> openViewers() const;

  private:
    void viewDeals();

    CommandContext x_;
    DealingCommands& dealing_;
    // A closed viewer deletes itself; the pointers then read null.
    std::vector<QPointer<HandViewer>> viewers_;
};

} // namespace kestrova
