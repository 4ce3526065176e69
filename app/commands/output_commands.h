#pragma once

#include "app/commands/command_context.h"
#include "writers/write_files.h"

namespace kestrova {

class CommandRegistry;
class DealingCommands;

// The output format boxes, Write files and the "Open" buttons of the written files.
class OutputCommands {
  public:
    OutputCommands(const CommandContext& context, DealingCommands& dealing)
        : x_(context), dealing_(dealing) {}
    void registerCommands(CommandRegistry& registry);

  private:
    void formatChanged(int id);
    void writeFiles(const std::string& from);
    void openOutput(int id);
    OutputFormats formats() const;

    CommandContext x_;
    DealingCommands& dealing_;
};

} // namespace kestrova
