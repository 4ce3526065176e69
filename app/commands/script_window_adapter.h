#pragma once

#include "app/commands/command_context.h"
#include "script/script_window.h"

namespace kestrova {

class Controller;
class DealingCommands;

// The main window as scripts drive it: commands and readings go through the controller, and
// fields, boxes and the date picker change as a user's typing and clicking would change them.
class ControllerScriptWindow : public ScriptWindow {
  public:
    ControllerScriptWindow(Controller& controller, const CommandContext& context,
                           DealingCommands& dealing)
        : controller_(controller), x_(context), dealing_(dealing) {}

    void command(int id, const std::string& argument) override;
    bool commandFailed() const override;
    bool isEnabled(int id) const override;
    bool isChecked(int id) const override;
    std::string text(int id) const override;
    void setText(int id, const std::string& utf8) override;
    void setChecked(int id, bool on) override;
    ScriptDate date() const override;
    bool setDate(const ScriptDate& date) override;
    ScriptBoardRange boardRange() const override;
    bool allowEntropyFileLoad() const override;
    void saveDealStore(const std::optional<std::string>& path) override;
    std::string healthFailure() const override;

  private:
    Controller& controller_;
    CommandContext x_;
    DealingCommands& dealing_;
};

} // namespace kestrova
