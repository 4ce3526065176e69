#pragma once

#include "engine/notifier.h"
#include "store/file_dialogs.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kestrova {

class ScriptWindow;

// Shows each message as one line "caption: text" on a stream (standard error in a headless
// run) and counts them: a message box during a run means something went wrong.
class StreamNotifier : public Notifier {
  public:
    explicit StreamNotifier(std::ostream& out) : out_(out) {}
    void message(const std::string& text, const std::string& caption) override;
    int count() const { return count_; }

  private:
    std::ostream& out_;
    int count_ = 0;
};

// A run without a window has nobody to answer a file dialog: every dialog is cancelled and
// the notifier is told, so the run ends with exit status 1. Scripts name their files instead
// (SaveDeals with a name before WriteFiles).
class HeadlessFileDialogs : public FileDialogs {
  public:
    explicit HeadlessFileDialogs(Notifier& notifier) : notifier_(notifier) {}
    std::optional<FileDialogResult> openFile(const FileDialogRequest& request) override;
    std::optional<FileDialogResult> saveFile(const FileDialogRequest& request) override;

  private:
    Notifier& notifier_;
};

enum class CommandLineAction { OpenWindow, RunScript, ShowHelp, ShowVersion, Invalid };

struct CommandLine {
    CommandLineAction action = CommandLineAction::OpenWindow;
    std::string scriptPath;         // RunScript
    bool verbose = false;           // RunScript: start as if the Verbose box were ticked
    int timeoutSeconds = 0;         // RunScript: end the script after this long; 0: no limit
    std::vector<std::string> files; // OpenWindow: files to open, as the desktop hands them over
    bool platformGiven = false;     // the toolkit's -platform option names where to show
    std::string error;              // Invalid: one line saying what is wrong
};

// Reads the arguments after the program's name. The toolkit's own options (-platform NAME,
// -style NAME, -reverse and the like) pass, for the toolkit to read; any other option, and any
// argument that is not a file the window opens (.ksv, .pbn, .kss, .ksve), is Invalid.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);
std::string helpText();
std::string versionText();

constexpr int kExitScriptRan = 0;
constexpr int kExitScriptFailed = 1; // a Lua error, or a command that could not do its work
constexpr int kExitCannotRun = 2;    // the script or the Lua library could not be loaded
constexpr int kExitUsage = 2;        // an option or argument the program does not know
constexpr int kExitNoDisplay = 1;    // the window was asked for where there is no display

struct HeadlessRun {
    std::string scriptPath;
    std::string luaLibraryPath;
    bool verbose = false;
    bool (*cKeyDown)() = nullptr; // CheckC's probe; none: the key is never down
    int timeoutSeconds = 0;       // 0: no limit
};

// Runs a script file through a host of its own against the given window, writing the console
// to out as it goes. SIGINT, SIGTERM and the time limit end the script with a Lua error saying
// so. Boxes the window would show go to notifier, which the window is expected
// to use as well.
int runScriptHeadless(const HeadlessRun& run, ScriptWindow& window, StreamNotifier& notifier,
                      std::ostream& out);

} // namespace kestrova
