#pragma once

#include "app/commands/command_context.h"
#include "app/commands/command_registry.h"
#include "app/commands/control_panel.h"
#include "app/commands/run_session.h"
#include "app/environment.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace kestrova {

struct Controls;
class BoxMirror;
class EntropyCommands;
class DealingCommands;
class OutputCommands;
class SettingsCommands;
class VerifyCommands;
class ViewerCommands;
class HelpCommands;
class ScriptingCommands;
class ScriptWindow;
class ControllerScriptWindow;
class DeviceCommands;

// Every button, box and menu command of the main window, and every script command, comes
// through command(): the registry finds the handler its command group registered.
class Controller : public QObject {
    Q_OBJECT
  public:
    Controller(Controls& controls, QWidget* window, const Environment& environment);
    ~Controller() override;

    // Brings every control into its start state; returns false when the program must end.
    bool startUp();
    // Removes what the run left behind; settings are never saved at exit.
    void shutDown();

    void command(int id, const std::string& argument = {});
    bool isEnabled(int id) const { return panel_.isEnabled(id); }
    bool isChecked(int id) const { return panel_.isChecked(id); }
    QString text(int id) const { return panel_.text(id); }

    // After the Settings dialog closes, whatever its result.
    void reapplySecurityFlags();

    const AppState& state() const { return session_.state; }
    DealSet& deals() { return session_.deals; }
    EntropyPool& pool() { return session_.pool; }
    Settings& settings() { return session_.settings; }
    const AppliedSettings& applied() const { return session_.applied; }
    const WriteContext& writeContext() const { return session_.context; }
    const OutputPaths& outputPaths() const { return session_.paths; }
    const std::string& programFolder() const { return session_.programFolder; }
    RunSession& session() { return session_; }
    ControlPanel& panel() { return panel_; }
    ViewerCommands& viewer() { return *viewer_; }
    CommandRegistry& registry() { return registry_; }
    // The main window as scripts drive it.
    ScriptWindow& scriptWindow();
    ScriptingCommands& scripting() { return *scripting_; }

  private:
    RunSession session_;
    ControlPanel panel_;
    CommandContext context_;
    CommandRegistry registry_;
    std::unique_ptr<EntropyCommands> entropy_;
    std::unique_ptr<DealingCommands> dealing_;
    std::unique_ptr<OutputCommands> output_;
    std::unique_ptr<SettingsCommands> settingsCommands_;
    std::unique_ptr<VerifyCommands> verify_;
    std::unique_ptr<ViewerCommands> viewer_;
    std::unique_ptr<HelpCommands> help_;
    std::unique_ptr<DeviceCommands> devices_;
    std::unique_ptr<BoxMirror> entropyMirror_;
    std::unique_ptr<BoxMirror> dealsMirror_;
    std::unique_ptr<ControllerScriptWindow> scriptWindow_;
    std::unique_ptr<ScriptingCommands> scripting_;
};

} // namespace kestrova
