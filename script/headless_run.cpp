#include "script/headless_run.h"

#include "script/script_console.h"
#include "script/script_file.h"
#include "script/script_host.h"

#include <ostream>

#ifndef KESTROVA_VERSION
#define KESTROVA_VERSION "unknown"
#endif

namespace kestrova {

namespace {

// The console of a run without a window: standard output, flushed as it goes, so that a
// long script shows its progress.
class StreamConsole : public ScriptConsole {
  public:
    explicit StreamConsole(std::ostream& out) : out_(out) {}
    void append(const std::string& utf8) override { out_ << utf8 << std::flush; }
    void setVerboseBox(bool) override {}

  private:
    std::ostream& out_;
};

} // namespace

void StreamNotifier::message(const std::string& text, const std::string& caption) {
    ++count_;
    out_ << (caption.empty() ? std::string("Kestrova") : caption) << ": " << text << '\n'
         << std::flush;
}

std::optional<FileDialogResult> HeadlessFileDialogs::openFile(const FileDialogRequest&) {
    notifier_.message("A file dialog cannot be answered in a script run", "No file chosen");
    return std::nullopt;
}

std::optional<FileDialogResult> HeadlessFileDialogs::saveFile(const FileDialogRequest&) {
    notifier_.message("A file dialog cannot be answered in a script run", "No file chosen");
    return std::nullopt;
}

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            line.action = CommandLineAction::ShowHelp;
            return line;
        }
        if (a == "--version") {
            line.action = CommandLineAction::ShowVersion;
            return line;
        }
        if (a == "--verbose") {
            line.verbose = true;
        } else if (a == "--run-script" || a.starts_with("--run-script=")) {
            std::string path;
            if (a == "--run-script") {
                if (i + 1 >= arguments.size()) {
                    line.action = CommandLineAction::Invalid;
                    line.error = "--run-script needs the name of a script file";
                    return line;
                }
                path = arguments[++i];
            } else {
                path = a.substr(std::string("--run-script=").size());
            }
            if (path.empty()) {
                line.action = CommandLineAction::Invalid;
                line.error = "--run-script needs the name of a script file";
                return line;
            }
            line.action = CommandLineAction::RunScript;
            line.scriptPath = path;
        }
    }
    if (line.verbose && line.action != CommandLineAction::RunScript) {
        line.action = CommandLineAction::Invalid;
        line.error = "--verbose goes with --run-script";
    }
    return line;
}

std::string helpText() {
    return "Usage: kestrova [--run-script FILE [--verbose]]\n"
           "Deals the boards of a bridge event at random from entropy and writes them as PBN,\n"
           "DLM, DUP, CSV, HTML and PDF files. Without options it opens its window.\n"
           "\n"
           "  --run-script FILE  run the Lua script FILE without opening the window: the\n"
           "                     script's console goes to standard output, messages the window\n"
           "                     would show go to standard error\n"
           "  --verbose          with --run-script: commands report success too, as with the\n"
           "                     Scripting window's Verbose box ticked\n"
           "  --help             show this text and end\n"
           "  --version          show the program's version and end\n"
           "\n"
           "Exit status of --run-script: 0 when the script ran to its end; 1 after a Lua error,\n"
           "a script command that could not do its work or a message from the program; 2 when\n"
           "the script file or the Lua library could not be loaded.\n";
}

std::string versionText() {
    return std::string("Kestrova ") + KESTROVA_VERSION + "\n";
}

int runScriptHeadless(const HeadlessRun& run, ScriptWindow& window, StreamNotifier& notifier,
                      std::ostream& out) {
    const std::optional<std::string> script = readScriptFile(run.scriptPath);
    if (!script) {
        notifier.message("Failed to open Kestrova script file", "File error");
        return kExitCannotRun;
    }
    ScriptHost host(run.luaLibraryPath, notifier);
    if (!host.usable()) {
        notifier.message("Failed to load Lua DLL", "DLL Error");
        return kExitCannotRun;
    }
    StreamConsole console(out);
    host.attachWindow(console, window);
    host.verbose = run.verbose;
    host.cKeyDown = run.cKeyDown;
    const int messagesBefore = notifier.count();
    host.runChunk(*script);
    host.detachWindow();
    const bool failed =
        host.luaErrors() > 0 || host.commandFailures() > 0 || notifier.count() > messagesBefore;
    return failed ? kExitScriptFailed : kExitScriptRan;
}

} // namespace kestrova
