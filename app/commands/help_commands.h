#pragma once

#include "app/commands/command_context.h"

#include <functional>

namespace kestrova {

class CommandRegistry;
enum class AboutBox;
struct AboutSources;

// The Help menu: six About boxes with one handler. The library boxes ask the libraries at the
// configured paths each time they open.
class HelpCommands {
  public:
    using ShowBox = std::function<void(AboutBox, const AboutSources&, QWidget*)>;

    // An empty `show` runs each box modally over the main window.
    HelpCommands(const CommandContext& context, ShowBox show);
    void registerCommands(CommandRegistry& registry);

  private:
    void about(int id);

    CommandContext x_;
    ShowBox show_;
};

} // namespace kestrova
