#pragma once

class QWidget;

namespace kestrova {

struct RunSession;
class ControlPanel;
class CommandRegistry;
class Notifier;
class FileDialogs;
class ShellOpener;
class SeedReadings;
class Questioner;

// What every command group works on: the run, the controls, and the seams to the outside.
struct CommandContext {
    RunSession& session;
    ControlPanel& panel;
    QWidget* window;
    Notifier& notifier;
    FileDialogs& dialogs;
    ShellOpener& shell;
    SeedReadings& readings;
    Questioner& questioner;
};

} // namespace kestrova
